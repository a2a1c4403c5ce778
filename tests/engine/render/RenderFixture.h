// A small offscreen world for screenshot tests: an application, an offscreen window of a
// fixed size, a scene to build into, and helpers to render a frame and save it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/support/TestOutput.h"

namespace Engine::Testing {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int W = 160;
    static constexpr int H = 120;

    void SetUp() override {
        // The renderer outlives each test: start from its defaults.
        Graphics::Instance().Light() = Lighting{};
        Graphics::Instance().SetInstancing(true);
        app_ = std::make_unique<Application>();
        app_->Scenes().Register("empty", [](Scene&) {});
        app_->Scenes().LoadScene("empty");
        window_ = std::make_unique<Window>(WindowConfig{"test", W, H, DisplayMode::Offscreen});
        if (!window_->HasGpu()) GTEST_SKIP() << "no GL context here";
        window_->Attach(*app_);
    }
    void TearDown() override {
        owned_.clear();
        window_.reset();
        app_.reset();
    }

    Scene& S() { return app_->Scenes().ActiveScene(); }

    Camera& MakeCamera(const Vector3& pos, const Vector3& lookAt, const Color& clear) {
        auto& o = S().CreateObject("camera");
        o.SetPosition(pos);
        o.LookAt(lookAt);
        auto& c = o.AddComponent<Camera>();
        c.backgroundColor = clear;
        return c;
    }
    Material& MakeMaterial(BuiltinShader s, const Color& c) {
        auto m = std::make_unique<Material>(&BuiltinShaders::Get(s));
        m->SetColor("_Color", c);
        auto& ref = *m;
        materials_.push_back(std::move(m));
        return ref;
    }
    Mesh& Keep(std::unique_ptr<Mesh> m) {
        auto& ref = *m;
        meshes_.push_back(std::move(m));
        return ref;
    }
    MeshRenderer& MakeObject(const std::string& name, Mesh& mesh, Material& mat,
                             const Vector3& pos) {
        auto& o = S().CreateObject(name);
        o.SetPosition(pos);
        o.AddComponent<MeshFilter>().SetSharedMesh(&mesh);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&mat);
        return r;
    }
    // Runs one frame and returns the output, saved in the output folder as render-`name`.png.
    Image Frame(const std::string& name) {
        app_->RunFrame(1.f / 60.f);
        Image img = window_->ReadScreen();
        img.SavePng(Cragwatch::Testing::OutputPath("render-" + name + ".png"));
        return img;
    }
    // Pixel (x, y) with y from the bottom, like screen points.
    static Color At(const Image& img, int x, int yFromBottom) {
        return img.Pixel(x, img.height - 1 - yFromBottom);
    }

    std::unique_ptr<Application> app_;
    std::unique_ptr<Window> window_;
    std::vector<std::unique_ptr<Material>> materials_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<std::unique_ptr<Object>> owned_;
};

// Colour comparison with a per-channel tolerance.
inline ::testing::AssertionResult Near(const Color& a, const Color& b, float tol = 0.06f) {
    if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") vs ("
                                         << b.r << ", " << b.g << ", " << b.b << ")";
}

}  // namespace Engine::Testing

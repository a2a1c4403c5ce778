// The renderer on the null backend: an application with a window that has no GL, so the
// frame renderer culls, sorts, batches and counts without drawing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace Engine::Testing {

// Gives each test its own application with an empty active scene and a 200x100 null window
// attached to it. Tests fill the scene through MakeCamera and MakeBox, call Step to run frames of
// 0.1 s, and then read visibility and draw counts. Boxes point to the fixture's mesh and, unless
// given another, its material.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics::Instance().SetInstancing(true);  // the renderer outlives each test
        app_ = std::make_unique<Application>();
        app_->Scenes().Register("empty", [](Scene&) {});
        app_->Scenes().LoadScene("empty");
        // Rehearsing makes the renderer cull and count although nobody sees the output; without it
        // the camera and draw counts stay at zero.
        window_ = std::make_unique<Window>(
            WindowConfig{"test", 200, 100, DisplayMode::Null, true, /*rehearseDrawing=*/true});
        window_->Attach(*app_);
    }
    void TearDown() override {
        // Scene objects use the fixture's mesh and material through plain pointers and the window
        // is attached to the application, so scenes go first, then the window, then the
        // application.
        app_->Scenes().UnloadAll();
        window_.reset();
        app_.reset();
    }
    Scene& S() { return app_->Scenes().ActiveScene(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app_->RunFrame(0.1f);
    }
    Camera& MakeCamera(const Vector3& pos, const Vector3& at) {
        auto& o = S().CreateObject("camera");
        o.SetPosition(pos);
        o.LookAt(at);
        return o.AddComponent<Camera>();
    }
    MeshRenderer& MakeBox(const Vector3& pos, Material* m = nullptr) {
        auto& o = S().CreateObject("box");
        o.SetPosition(pos);
        o.AddComponent<MeshFilter>().SetSharedMesh(box_.get());
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(m ? m : &material_);
        return r;
    }
    std::unique_ptr<Application> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Mesh> box_ = Procedural::Box();
    Material material_{&BuiltinShaders::Get(BuiltinShader::Unlit), "unlit"};
};

}  // namespace Engine::Testing

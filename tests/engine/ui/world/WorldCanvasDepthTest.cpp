// World-space canvases drawn for real, authored as content: a label behind a wall is hidden by
// it, one beside it or in front of it is seen, and a post-process over the camera (the fog)
// darkens labels like the rest of the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Window.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {

constexpr int W = 320, H = 240;

// A 1 × 1 red square on a world-space canvas at (x, y, z): a root rectangle is placed by its
// anchored position, its depth by the object's.
std::string Label(const char* name, const char* x, const char* y, const char* z) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + x + "," + y + "," + z +
           R"(], "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                               {"type": "RectTransform", "sizeDelta": [1, 1],
                                "anchoredPosition": [)" +
           x + "," + y + R"(]}],
              "children": [{"name": "Fill", "components": [
                  {"type": "RectTransform", "sizeDelta": [1, 1]},
                  {"type": "Image", "color": "#FF0000"}]}]})";
}

struct WorldCanvasShot : ::testing::Test {
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    Content::TypeRegistry types;
    std::unique_ptr<Content::ContentDatabase> db;

    void SetUp() override {
        app = std::make_unique<Application>();
        window = std::make_unique<Window>(WindowConfig{"world ui", W, H, DisplayMode::Offscreen});
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        UI::UISystem::Install(*app);
        Authoring::RegisterEngineTypes(types);
        db = std::make_unique<Content::ContentDatabase>(types);
        auto errors = db->LoadFiles({
            {"wall.json", R"({"type": "MeshAsset", "id": "wall", "shape": "box",
                              "size": [4, 4, 0.2]})"},
            {"wallMat.json", R"({"type": "MaterialAsset", "id": "wallMat", "shader": "Unlit",
                                 "color": [0, 0, 1, 1]})"},
            {"yard.json", R"({"type": "Scene", "id": "yard", "objects": [
                {"name": "Main Camera", "position": [0, 0, -10],
                 "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                 "backgroundColor": [0, 0, 0, 1]}]},
                {"name": "Wall", "position": [-2, 0, 0], "components": [
                  {"type": "MeshRenderer", "mesh": "wall", "materials": ["wallMat"]}]},
                )" + Label("Behind", "-2", "0", "3") +
                              "," + Label("Beside", "2", "0", "3") + "," +
                              Label("InFront", "-2", "1", "-3") + "]}"},
        });
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        db->RegisterScenes(app->Scenes());
        app->Scenes().LoadScene("yard");
    }
    void TearDown() override {
        UI::UISystem::Uninstall();
        if (app) app->Scenes().UnloadAll();
        window.reset();
        app.reset();
    }
    // The colour on screen where the named object's centre is seen.
    Color At(const Image& img, const char* name) {
        Vector3 s =
            Camera::Main()->WorldToScreenPoint(app->Scenes().ActiveScene().Find(name)->Position());
        int x = static_cast<int>(s.x), y = H - 1 - static_cast<int>(s.y);
        return img.Pixel(x, y);
    }
};

}  // namespace

TEST_F(WorldCanvasShot, WallsHideLabelsBehindThemAndFogDarkensThem) {
    app->RunFrame(0.02f);
    app->RunFrame(0.02f);
    Image img = window->ReadScreen();
    if (const char* out = std::getenv("CW_SHOT")) img.SavePng(out);  // to look at it
    ASSERT_FALSE(img.Empty());
    struct Case {
        const char* label;
        bool red;  // else the wall's blue
    } cases[] = {{"Behind", false}, {"Beside", true}, {"InFront", true}};
    for (const Case& c : cases) {
        Color px = At(img, c.label);
        EXPECT_EQ(px.r > 0.8f, c.red) << c.label << " r=" << px.r;
        EXPECT_EQ(px.b > 0.8f, !c.red) << c.label << " b=" << px.b;
    }
    EXPECT_GT(UI::UIRenderer::Instance().LastWorldQuads(), 0u);

    // Fog over everything (nothing seen): the labels darken with the scene, none shows
    // through at full brightness.
    Material fog(&BuiltinShaders::Get(BuiltinShader::FogOfWar), "fog");
    fog.SetColor("_FOWColor", Color(0.25f, 0.25f, 0.25f, 1.f));
    fog.SetTexture("_FOWTex", &Graphics::Instance().BlackTexture());
    Camera::Main()->SetPostProcess(&fog);
    app->RunFrame(0.02f);
    Image fogged = window->ReadScreen();
    Camera::Main()->SetPostProcess(nullptr);
    for (const char* label : {"Beside", "InFront"})
        EXPECT_NEAR(At(fogged, label).r, 0.25f, 0.05f) << label;
}

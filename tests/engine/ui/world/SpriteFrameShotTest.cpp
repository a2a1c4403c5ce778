// Sprite sheet frames drawn for real: the frame an Image shows is the cell of the sheet it
// names, counted from the top-left.
#include <gtest/gtest.h>

#include <memory>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

// Draws a two-row sheet through an offscreen window and reads the pixel at the middle of the
// screen. A generated texture feeds a sheet asset, the sheet feeds an Image in a scene loaded from
// JSON, and each case changes the frame, runs one frame of the app and compares the colour. Type
// registration comes before loading the files, and scene registration before LoadScene.
TEST(SpriteFrameShot, AnImageShowsTheCellOfItsFrame) {
    constexpr int W = 160, H = 120;
    auto app = std::make_unique<Application>();
    auto window = std::make_unique<Window>(WindowConfig{"sprites", W, H, DisplayMode::Offscreen});
    // Without a GPU nothing can be drawn or read back, so the test skips before the window is
    // attached or the UI system installed.
    if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
    window->Attach(*app);
    UI::UISystem::Install(*app);
    // Top row red, bottom row blue.
    TextureAsset::RegisterGenerator("test.rows", [](const TextureAsset&) {
        auto t = std::make_unique<Texture>(8, 8, TextureFormat::RGBA8, "rows");
        // Row y = 0 is the bottom of the texture, so frame 0 of the two-row sheet must cover y 4
        // to 7 and frame 1 must cover y 0 to 3.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) t->SetPixel(x, y, y >= 4 ? Color::Red() : Color::Blue());
        t->Apply();
        return t;
    });
    Content::TypeRegistry types;
    Authoring::RegisterEngineTypes(types);
    Content::ContentDatabase db(types);
    auto errors = db.LoadFiles({
        {"rows.json", R"({"type": "TextureAsset", "id": "rows", "generator": "test.rows",
                          "point": true})"},
        {"sheet.json", R"({"type": "SpriteSheetAsset", "id": "sheet", "texture": "rows",
                           "rows": 2})"},
        {"ui.json", R"({"type": "Scene", "id": "ui", "objects": [
            {"name": "Camera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                               "backgroundColor": [0, 0, 0, 1]}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
             "children": [{"name": "Splash", "components": [
                {"type": "RectTransform", "sizeDelta": [60, 60]},
                {"type": "Image", "spriteSheet": "sheet", "spriteFrame": 0}]}]}]})"},
    });
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    db.RegisterScenes(app->Scenes());
    app->Scenes().LoadScene("ui");
    auto* splash = app->Scenes().ActiveScene().Find("Canvas/Splash")->GetComponent<UI::Image>();
    struct Case {
        int frame;
        Color seen;
    } cases[] = {{0, Color::Red()}, {1, Color::Blue()}};
    for (const Case& c : cases) {
        splash->SetSpriteFrame(c.frame);
        app->RunFrame(0.02f);
        Color px = window->ReadScreen().Pixel(W / 2, H / 2);
        // Red and blue swap between the two cells, so a wrong or flipped frame misses both
        // channels by far more than 0.05.
        EXPECT_NEAR(px.r, c.seen.r, 0.05f) << "frame " << c.frame;
        EXPECT_NEAR(px.b, c.seen.b, 0.05f) << "frame " << c.frame;
    }
    UI::UISystem::Uninstall();
    app->Scenes().UnloadAll();
    window.reset();
    app.reset();
}

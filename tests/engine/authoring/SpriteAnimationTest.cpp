// Textures and sprites as content (image files, generators, the repeating dash) and UI
// animation curves: a message that fades in and goes away, a blood splash played frame by
// frame from a sprite sheet.
#include <unistd.h>

#include <filesystem>

#include "AuthoringFixture.h"
#include "engine/log/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Procedural.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteSheetAsset.h"
#include "engine/ui/UiAnimation.h"

using namespace Engine;
using namespace AuthoringTest;
namespace fs = std::filesystem;

namespace {
// Gives each test a temporary content folder, points the texture assets at it, and checks
// textures, sprite sheets and UI curves through the assets and components that use them. The
// content root is state shared by the TextureAsset class, so TearDown clears it before the folder
// goes. The process id in the folder's name keeps test processes running side by side out of each
// other's files. Tests register their generators before loading the JSON that names them.
struct SpriteFixture : AuthoringFixture {
    fs::path dir = fs::temp_directory_path() / ("sprite-test-" + std::to_string(::getpid()));
    void SetUp() override {
        AuthoringFixture::SetUp();
        fs::create_directories(dir / "ui");
        TextureAsset::SetContentRoot(dir.string());
    }
    void TearDown() override {
        TextureAsset::SetContentRoot({});
        fs::remove_all(dir);
        AuthoringFixture::TearDown();
    }
};
}  // namespace

TEST_F(SpriteFixture, TexturesComeFromFilesGeneratorsAndTheDash) {
    Image png;
    png.width = 4;
    png.height = 2;
    // 4 x 2 pixels of 4 bytes make 32 bytes, the top row first. GetPixel counts y from the bottom,
    // so the first row written is read back at y = 1.
    png.rgba = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
    ASSERT_TRUE(png.SavePng((dir / "ui" / "twoRows.png").string()));
    TextureAsset::RegisterGenerator(
        "test.green", [](const TextureAsset&) { return Procedural::Solid(Color::Green()); });
    ASSERT_EQ(Load(db, {{"file.json", R"({"type": "TextureAsset", "id": "file",
                            "path": "ui/twoRows.png", "point": true})"},
                        {"missing.json", R"({"type": "TextureAsset", "id": "missing",
                            "path": "ui/none.png"})"},
                        {"made.json", R"({"type": "TextureAsset", "id": "made",
                            "generator": "test.green"})"},
                        {"dash.json", R"({"type": "TextureAsset", "id": "dash", "kind": "dash",
                            "size": 32, "fill": 0.25, "color": "#FFFFFF", "wrap": "Repeat"})"}}),
              std::vector<std::string>{});
    Texture* file = db.Get<TextureAsset>("file")->Get();
    ASSERT_EQ(file->Width(), 4);
    ASSERT_EQ(file->Height(), 2);
    EXPECT_EQ(file->GetPixel(0, 1), Color::Red()) << "the image's top row is the texture's top";
    EXPECT_EQ(file->GetPixel(0, 0), Color::Blue());
    EXPECT_EQ(file->Filter(), FilterMode::Point);

    // The capture starts after Load, which reported no problem for the missing file. The file is
    // first read when Get asks for the texture, and that is when the message is logged.
    LogCapture log;
    Texture* missing = db.Get<TextureAsset>("missing")->Get();
    EXPECT_TRUE(log.Contains("could not be read"));
    // A file that cannot be read still yields a usable texture, filled with magenta, and not null.
    EXPECT_EQ(missing->GetPixel(0, 0), Color(1, 0, 1, 1));

    EXPECT_EQ(db.Get<TextureAsset>("made")->Get()->GetPixel(0, 0), Color::Green());

    Texture* dash = db.Get<TextureAsset>("dash")->Get();
    EXPECT_EQ(dash->Wrap(), WrapMode::Repeat);
    EXPECT_EQ(dash->Width(), 32);
    // A fill of 0.25 on 32 pixels makes the first 8 opaque: x = 3 lies in the dash and x = 20 in
    // the gap.
    EXPECT_FLOAT_EQ(dash->GetPixel(3, 0).a, 1.f);
    EXPECT_FLOAT_EQ(dash->GetPixel(20, 0).a, 0.f);
}

TEST_F(SpriteFixture, AMessageAndABloodSplashAnimateByTheirCurves) {
    TextureAsset::RegisterGenerator("test.sheet", [](const TextureAsset&) {
        // The pixels do not matter here, only the size: 64 x 32 cut into 2 x 2 cells gives frames
        // of 32 x 16.
        return std::make_unique<Texture>(64, 32, TextureFormat::RGBA8, "sheet");
    });
    ASSERT_EQ(
        Load(db,
             {{"sheetTex.json",
               R"({"type": "TextureAsset", "id": "sheetTex", "generator": "test.sheet"})"},
              {"blood.json", R"({"type": "SpriteSheetAsset", "id": "blood", "texture": "sheetTex",
                    "columns": 2, "rows": 2, "count": 3})"},
              {"hud.json", R"({"type": "ObjectTemplate", "id": "hud", "components": [
                    {"type": "UiAnimation", "length": 1, "tracks": [
                      {"target": "Message", "property": "alpha",
                       "keys": [{"time": 0, "value": 0}, {"time": 0.4, "value": 1}]},
                      {"target": "Message", "property": "active",
                       "keys": [{"time": 0, "value": 1}, {"time": 0.8, "value": 0}]},
                      {"target": "Blood", "property": "spriteFrame",
                       "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1},
                                {"time": 0.6, "value": 2}]}]}],
                  "children": [
                    {"name": "Message", "active": false, "components": [
                      {"type": "RectTransform"}, {"type": "CanvasGroup"}]},
                    {"name": "Blood", "components": [
                      {"type": "RectTransform"},
                      {"type": "Image", "spriteSheet": "blood", "spriteFrame": 0}]}]})"}}),
        std::vector<std::string>{});
    auto* sheet = db.Get<UI::SpriteSheetAsset>("blood");
    // The grid has four cells, but the authored count of 3 leaves the last one out.
    ASSERT_EQ(sheet->FrameCount(), 3);
    const UI::Sprite* second = sheet->Frame(1);
    // Frame 1 is the right cell of the top row. Texture v runs upwards, so that row begins at v =
    // 0.5.
    EXPECT_EQ(second->uv.x, 0.5f);
    EXPECT_EQ(second->uv.y, 0.5f) << "frames count rows from the top";
    EXPECT_EQ(second->size, Vector2(32, 16));
    EXPECT_EQ(sheet->Frame(9), sheet->Frame(2)) << "clamped into the sheet";

    SceneObject& hud = Instantiate(*db.FindTemplate("hud"));
    auto* anim = hud.GetComponent<UI::UiAnimation>();
    int finished = 0;
    // Counts the calls, so that a second signal would show; the last case runs past the length of
    // 1 s.
    anim->finished.Add([&] { ++finished; });
    SceneObject* message = hud.Find("Message");
    auto* blood = hud.Find("Blood")->GetComponent<UI::Image>();
    struct Case {
        float at;  // seconds after the start
        bool messageActive;
        // The fade reaches 1 at 0.4 s, so at 0.2 s it is halfway, 0.2 / 0.4 = 0.5. After its last
        // key the curve holds 1, even once the message is inactive.
        float alpha;
        // Frames change at the keys 0.3 and 0.6: at 0.4 s frame 1 shows, at 0.7 s frame 2.
        int frame;
    } cases[] = {
        {0.2f, true, 0.5f, 0}, {0.4f, true, 1.f, 1}, {0.7f, true, 1.f, 2}, {1.1f, false, 1.f, 2}};
    float now = 0.f;
    for (const Case& c : cases) {
        // Time carries on from one case to the next, so the cases must be in rising order. The
        // small margin absorbs the rounding of repeated 0.02 steps; without it a sum just under
        // 0.2 would run an eleventh frame.
        while (now < c.at - 1e-4f) {
            app.RunFrame(0.02f);
            now += 0.02f;
        }
        SCOPED_TRACE(c.at);
        EXPECT_EQ(message->ActiveSelf(), c.messageActive);
        // One frame moves the fade by 0.02 / 0.4 = 0.05, so the tolerance lets the animation be a
        // frame early or late.
        EXPECT_NEAR(message->GetComponent<UI::CanvasGroup>()->alpha, c.alpha, 0.06f);
        EXPECT_EQ(blood->SpriteFrame(), c.frame);
        EXPECT_EQ(blood->GetSprite(), sheet->Frame(c.frame));
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(anim->IsPlaying());
}

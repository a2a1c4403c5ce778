// The UI drawn for real: an offscreen window, canvases drawn over a black camera image,
// pixels read back. Checks what a player would see: ink where each glyph's box is, the
// colour of a tagged span, the inline sprite, anchored and safe-area positions, and a
// click that goes through SDL's event queue to a button.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestOutput.h"

using namespace Engine;
using namespace Engine::UI;
namespace UI = Engine::UI;

namespace {

// Window size in pixels. The label box made by MakeLabel runs from x 10 to 310, so a narrower
// window would cut it off.
constexpr int W = 320, H = 240;

// A test builds its elements under canvasObject, calls Frame to run the app once and read the
// screen, then compares pixels with positions taken from the layout. The app and window are made
// anew for each test.
struct UiShot : ::testing::Test {
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    SceneObject* canvasObject = nullptr;
    // Textures made by Solid. They stay alive here because sprites refer to them only by id.
    std::vector<std::unique_ptr<Texture>> textures;

    void SetUp() override {
        UI::Screen::SetSafeAreaInsets(0, 0, 0, 0);
        app = std::make_unique<Application>();
        app->Scenes().Register("empty", [](Scene&) {});
        // S() returns the active scene, so one has to be loaded before the camera and canvas are
        // created.
        app->Scenes().LoadScene("empty");
        window = std::make_unique<Window>(WindowConfig{"ui", W, H, DisplayMode::Offscreen});
        // Skipping here leaves the test body out, but GoogleTest still calls TearDown. That is why
        // TearDown has to cope with no canvas, no textures and a UISystem that was not installed.
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        UISystem::Install(*app);
        auto& cam = S().CreateObject("Camera").AddComponent<Camera>();
        // On black, brightness in the image can be read as ink from the UI.
        cam.backgroundColor = Color::Black();
        canvasObject = &S().CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // The order matters: scene objects go first, while the window is still there, then the
    // textures, which belong to the window's GL context, then the window, and the app last.
    void TearDown() override {
        UISystem::Uninstall();
        if (app) app->Scenes().UnloadAll();
        textures.clear();
        window.reset();
        app.reset();
    }
    Scene& S() { return app->Scenes().ActiveScene(); }

    // The anchor doubles as the pivot, so an element at a corner with zero pos lies fully inside
    // that corner. At anchor {1, 1} a 20 x 20 element reaches 20 pixels left and down from the
    // parent's corner.
    SceneObject& Make(SceneObject& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        SceneObject& o = parent.CreateChild("E");
        RectTransform& rt = RectOf(o);
        rt.SetAnchors(anchor, anchor);
        rt.SetPivot(anchor);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return o;
    }
    // Anchored at the top left, so a negative y goes down. With the default pos the box covers x
    // 10 to 310 and, counted from the bottom, y 150 to 230.
    Label& MakeLabel(const std::string& text, float size, Vector2 pos = {10, -10}) {
        SceneObject& o = Make(*canvasObject, {0, 1}, pos, {300, 80});
        auto& l = o.AddComponent<Label>();
        l.SetFontSize(size);
        l.SetText(text);
        return l;
    }
    // Fill changes the texture's pixels and Apply comes after it to put them into use, before the
    // id is handed out. Moving the unique_ptr into textures does not move the Texture itself, so
    // the reference given to Register stays valid.
    TextureId Solid(const Color& c) {
        auto t = std::make_unique<Texture>(8, 8, TextureFormat::RGBA8, "solid");
        t->Fill(c);
        t->Apply();
        TextureId id = UIRenderer::Instance().Register(*t);
        textures.push_back(std::move(t));
        return id;
    }
    // Runs one whole app frame, so layout and drawing are done before the pixels are read. The
    // picture is also saved, for example as ui-glyphs.png, to look at when a test fails.
    Engine::Image Frame(const std::string& name) {
        app->RunFrame(1.f / 60.f);
        Engine::Image img = window->ReadScreen();
        img.SavePng(Cragwatch::Testing::OutputPath("ui-" + name + ".png"));
        return img;
    }
    // y from the bottom, like screen points.
    static Color At(const Engine::Image& img, int x, int y) {
        // Image rows run from the top, so y 0 is row 239 in a window 240 high.
        return img.Pixel(x, img.height - 1 - y);
    }
    // Screen box of a quad of a label on an overlay canvas at scale 1.
    static Engine::Rect ScreenBox(Label& l, const Engine::Text::GlyphQuad& q) {
        // Quad rectangles are measured from the label's lower-left corner with y up, so adding
        // that corner gives screen pixels.
        Vector3 ll = l.Rect().WorldCorners()[0];
        return {ll.x + q.rect.x, ll.y + q.rect.y, q.rect.width, q.rect.height};
    }
    static float Luma(const Color& c) { return (c.r + c.g + c.b) / 3.f; }
    // The brightest pixel in a box and the share of pixels brighter than 0.5.
    static Color Brightest(const Engine::Image& img, Engine::Rect r, float* inkShare = nullptr) {
        Color best = Color::Black();
        int inked = 0, n = 0;
        // Rounding the start up and cutting the end down keeps the scan off pixels that the box
        // covers only in part at its left and lower edges. A box from 10.3 to 15.3 is read at 11
        // to 14.
        for (int y = static_cast<int>(std::ceil(r.y)); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(std::ceil(r.x)); x < static_cast<int>(r.x + r.width);
                 ++x) {
                Color c = At(img, x, y);
                if (Luma(c) > Luma(best)) best = c;
                inked += Luma(c) > 0.5f;
                ++n;
            }
        // A box too small to hold a pixel gives a share of 0 instead of dividing by zero, and the
        // colour stays black.
        if (inkShare) *inkShare = n ? static_cast<float>(inked) / n : 0.f;
        return best;
    }
};

// Compares channel by channel and leaves alpha out. The default tolerance is about 20 steps of
// 255.
bool Near(const Color& a, const Color& b, float tol = 0.08f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace

TEST_F(UiShot, ChineseGlyphsLeaveInkInsideTheirBoxesAndNowhereElse) {
    Label& l = MakeLabel("加入! 被淘汰 目标", 32);
    Engine::Image img = Frame("glyphs");
    const auto& quads = l.Layout().quads;
    // Three glyphs, three and two; the two spaces make no quads.
    ASSERT_EQ(quads.size(), 8u);
    for (const auto& q : quads) {
        float ink = 0.f;
        Brightest(img, ScreenBox(l, q), &ink);
        EXPECT_GT(ink, 0.08f) << "character " << q.source;
    }
    // Outside every glyph box (one pixel of slack), the label's area stays black.
    Vector3 ll = l.Rect().WorldCorners()[0], ur = l.Rect().WorldCorners()[2];
    // Counts lit pixels that belong to no glyph. The limit of 0.2 is lower than the 0.5 used for
    // ink, so faint marks count as stray too, while the slack around each box allows for soft
    // glyph edges.
    int stray = 0;
    for (int y = static_cast<int>(ll.y); y < static_cast<int>(ur.y); ++y)
        for (int x = static_cast<int>(ll.x); x < static_cast<int>(ur.x); ++x) {
            bool inside = false;
            for (const auto& q : quads) {
                Engine::Rect b = ScreenBox(l, q);
                inside |= x >= b.x - 1 && x <= b.x + b.width + 1 && y >= b.y - 1 &&
                          y <= b.y + b.height + 1;
            }
            if (!inside && Luma(At(img, x, y)) > 0.2f) ++stray;
        }
    EXPECT_EQ(stray, 0);
}

TEST_F(UiShot, TaggedSpanIsDrawnInItsColour) {
    Label& l = MakeLabel("<b><color=#FF3010>HH</color>HH</b>", 48);
    Engine::Image img = Frame("colour");
    const auto& quads = l.Layout().quads;
    ASSERT_EQ(quads.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Edge pixels are blended with the black behind them, so the brightest one is the closest
        // to the full text colour.
        Color c = Brightest(img, ScreenBox(l, quads[i]));
        // The first two letters are in the colour span, whose hex pairs 30 and 10 are 48 and 16.
        // The other two are only bold and keep the label's white.
        Color want = i < 2 ? Color(1.f, 48 / 255.f, 16 / 255.f, 1) : Color::White();
        EXPECT_TRUE(Near(c, want)) << i << ": " << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(UiShot, InlineSpriteIsDrawnBetweenTheDigits) {
    SpriteSheet sheet;
    Sprite coin;
    coin.texture = Solid(Color(0.1f, 0.9f, 0.2f, 1));
    coin.size = {32, 32};
    sheet.sprites.push_back(coin);
    Label& l = MakeLabel("12<sprite=0>34", 40);
    l.SetSpriteSheet(&sheet);
    Engine::Image img = Frame("sprite");
    const auto& quads = l.Layout().quads;
    ASSERT_EQ(quads.size(), 5u);
    // The quads follow the text: "1", "2", the sprite, "3", "4". Indices 1 and 3 used below are
    // therefore the digits on either side of the sprite.
    ASSERT_EQ(quads[2].sprite, 0);
    Engine::Rect box = ScreenBox(l, quads[2]);
    Color mid =
        At(img, static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2));
    EXPECT_TRUE(Near(mid, Color(0.1f, 0.9f, 0.2f, 1))) << mid.r << " " << mid.g << " " << mid.b;
    for (int i : {1, 3}) {
        float ink = 0.f;
        Color c = Brightest(img, ScreenBox(l, quads[i]), &ink);
        EXPECT_GT(ink, 0.05f);
        EXPECT_TRUE(Near(c, Color::White())) << i;
    }
}

TEST_F(UiShot, CornerAnchorsLandInsideTheSafeArea) {
    // Left, bottom, right, top. In the 320 x 240 window this leaves x 20 to 290 and y 10 to 200.
    UI::Screen::SetSafeAreaInsets(20, 10, 30, 40);
    SceneObject& safe = canvasObject->CreateChild("Safe");
    RectOf(safe).Stretch();
    safe.AddComponent<SafeAreaFitter>();
    struct Corner {
        Vector2 anchor;
        Color color;
        Vector2 pixel;  // a pixel inside the 20 x 20 square
    };
    // The pixels are the centres of the squares: 10 in from the edges gives x 30 or 280 and y 20
    // or 190. The four colours differ, so a square in the wrong corner is noticed.
    const Corner corners[] = {
        {{0, 0}, Color::Red(), {20 + 10, 10 + 10}},
        {{1, 0}, Color::Green(), {W - 30 - 10, 10 + 10}},
        {{0, 1}, Color::Blue(), {20 + 10, H - 40 - 10}},
        {{1, 1}, Color(1, 1, 0, 1), {W - 30 - 10, H - 40 - 10}},
    };
    for (const auto& c : corners)
        Make(safe, c.anchor, {0, 0}, {20, 20}).AddComponent<UI::Image>().SetColor(c.color);
    // A centred bar stretched across the safe area's width.
    SceneObject& bar = safe.CreateChild("Bar");
    RectOf(bar).SetAnchors({0, 0.5f}, {1, 0.5f});
    // With the anchors spread over the full width, a width of 0 means exactly as wide as the
    // parent; only the height of 10 is a size of its own.
    RectOf(bar).SetSizeDelta({0, 10});
    bar.AddComponent<UI::Image>().SetColor(Color::White());
    Engine::Image img = Frame("anchors");
    for (const auto& c : corners) {
        Color got = At(img, static_cast<int>(c.pixel.x), static_cast<int>(c.pixel.y));
        EXPECT_TRUE(Near(got, c.color)) << c.anchor.x << "," << c.anchor.y;
    }
    // Just outside the safe area nothing is drawn.
    EXPECT_TRUE(Near(At(img, 10, 5), Color::Black()));
    EXPECT_TRUE(Near(At(img, W - 15, H - 20), Color::Black()));
    // Halfway up the 190 pixels between the insets: 10 + 95 = 105. The bar runs from x 20 to 290,
    // so 21 and 289 are just inside it and 18 and 292 just outside.
    int midY = 10 + (H - 10 - 40) / 2;
    EXPECT_TRUE(Near(At(img, 21, midY), Color::White()));
    EXPECT_TRUE(Near(At(img, W - 31, midY), Color::White()));
    EXPECT_TRUE(Near(At(img, 18, midY), Color::Black()));
    EXPECT_TRUE(Near(At(img, W - 28, midY), Color::Black()));
}

TEST_F(UiShot, CameraCanvasDrawsWhereOverlayWould) {
    // The scene camera sits at the origin looking down +Z; the canvas hangs 10 units ahead.
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    // The canvas keeps a pointer to this view, so it must live at least as long as frames are
    // drawn with it.
    CameraView view(*cam);
    auto& canvas = *canvasObject->GetComponent<Canvas>();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &view;
    canvas.planeDistance = 10.f;
    // With the lower-left corner at (20, 20) and a size of 40, the square covers pixels 20 to 60.
    // The checks read its centre at 40 and points 5 pixels beyond both ends, 15 and 65.
    Make(*canvasObject, {0, 0}, {20, 20}, {40, 40})
        .AddComponent<UI::Image>()
        .SetColor(Color::Red());
    // Nothing is drawn for this one; it only gives a world position to project back to the middle
    // of the screen.
    SceneObject& mid = Make(*canvasObject, {0.5f, 0.5f}, {0, 0}, {10, 10});
    RectOf(mid).SetPivot({0.5f, 0.5f});
    Engine::Image img = Frame("camera-canvas");
    EXPECT_TRUE(Near(At(img, 40, 40), Color::Red()));
    EXPECT_TRUE(Near(At(img, 15, 15), Color::Black()));
    EXPECT_TRUE(Near(At(img, 65, 65), Color::Black()));
    Vector2 centre = RectTransformUtility::WorldToScreenPoint(&view, mid.Position());
    EXPECT_NEAR(centre.x, W / 2.f, 0.5f);
    EXPECT_NEAR(centre.y, H / 2.f, 0.5f);
}

TEST_F(UiShot, MouseClickQueuedInSdlReachesTheButton) {
    SceneObject& o = Make(*canvasObject, {0.5f, 0.5f}, {0, 0}, {100, 60});
    o.AddComponent<UI::Image>().SetColor(Color(0.2f, 0.4f, 0.9f, 1));
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    // Runs a frame before the click, so the button has been laid out when the press arrives.
    Frame("button");
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = W / 2;
        e.button.y = H / 2;  // window points, top-left origin
        // SDL copies the event into its queue, so the local one may go away. A frame is run for
        // each event, which lets the app see the press before the release.
        SDL_PushEvent(&e);
        app->RunFrame(1.f / 60.f);
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiShot, TypedChineseShowsInAFocusedField) {
    SceneObject& o = Make(*canvasObject, {0.5f, 0.5f}, {0, 0}, {240, 50});
    o.AddComponent<UI::Image>().SetColor(Color(0.2f, 0.2f, 0.3f, 1));
    SceneObject& t = Make(o, {0.5f, 0.5f}, {0, 0}, {220, 44});
    auto& label = t.AddComponent<Label>();
    // Keeps the label out of pointer hits, so the click goes to the image that shares an object
    // with the field.
    label.SetRaycastTarget(false);
    label.SetFontSize(30);
    auto& field = o.AddComponent<InputField>();
    field.textComponent = &label;
    Frame("field-empty");
    // Queues one event and runs a frame, so events are handled one at a time and in order.
    auto push = [&](SDL_Event e) {
        SDL_PushEvent(&e);
        app->RunFrame(1.f / 60.f);
    };
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = W / 2;
        e.button.y = H / 2;
        push(e);
    }
    ASSERT_TRUE(field.IsFocused());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so the bytes are copied in; these two characters
    // take six and a terminator.
    std::strcpy(text.text.text, "你好");
    push(text);
    EXPECT_EQ(field.Text(), "你好");
    // Draws once more, so the picture is taken after the typed text has reached the label.
    Engine::Image img = Frame("field-typed");
    const auto& quads = label.Layout().quads;
    ASSERT_EQ(quads.size(), 2u);
    for (const auto& q : quads) {
        float ink = 0.f;
        Brightest(img, ScreenBox(label, q), &ink);
        EXPECT_GT(ink, 0.08f);
    }
}

namespace {
Engine::Image LoadPng(const std::string& path) {
    Engine::Image img;
    int n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below can count four bytes a
    // pixel; n receives the file's own channel count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    // A file that cannot be read gives a default image, so callers should check the size before
    // reading pixels, as the gallery test does.
    if (!data) return {};
    // The cast makes the product size_t from the first step, so it does not overflow int. The
    // pixels are copied because stb's buffer has to be freed.
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}
}  // namespace

// Runs the built game as a separate process and judges it by its exit status and the screenshot it
// writes, so it needs no window of its own. The command sets the data directory with a shell
// prefix that lasts for this one command, which takes a POSIX shell.
TEST(UiGallery, GameDrawsTheGalleryWithItsChineseLines) {
    Cragwatch::Testing::TempDir data;
    ASSERT_TRUE(data.Ok());
    std::string png = data / "gallery.png";
    std::string cmd = "CRAGWATCH_DATA_DIR=" + data.Path().string() + " " +
                      std::string(CW_BINARY_DIR) +
                      "/app/cragwatch/cragwatch --scene ui-gallery "
                      "--frames 10 --screenshot " +
                      png + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Engine::Image img = LoadPng(png);
    Cragwatch::Testing::KeepForViewing(png, "ui-gallery.png");
    // The pixel ranges below are fixed positions in a picture of this width, so a wrong size ends
    // the test here. Moving lines in the gallery means changing the ranges too.
    ASSERT_EQ(img.width, 1280);
    // The join line: red name, then white Chinese characters, in the top-left quarter.
    int red = 0, white = 0;
    // Rows are counted from the top here, unlike in UiShot::At. Both colours are counted in the
    // same strip, and more than 20 pixels of each are wanted out of 30 x 170 = 5100, so the exact
    // glyph shapes do not matter.
    for (int y = 85; y < 115; ++y)
        for (int x = 30; x < 200; ++x) {
            Color c = img.Pixel(x, y);
            red += c.r > 0.8f && c.g < 0.4f && c.b < 0.4f;
            white += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
    // The inline coin on the rich-text line is gold.
    int gold = 0;
    // High green separates gold from the red text, and low blue separates it from white.
    for (int y = 200; y < 240; ++y)
        for (int x = 100; x < 260; ++x) {
            Color c = img.Pixel(x, y);
            gold += c.r > 0.9f && c.g > 0.65f && c.b < 0.3f;
        }
    EXPECT_GT(gold, 20);
}

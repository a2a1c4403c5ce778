// The popups gallery as a player sees it, loaded from the authored content and drawn
// offscreen: a greyed button, both states of a switch, and a popup over a paused one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/cragwatch/PopupsScene.h"
#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/registration/GameTypes.h"
#include "tests/support/TestOutput.h"

using namespace Cragwatch::App;
using Engine::Color;
using Engine::Vector2;
using Kestrune::UI::ShowAction;
namespace EUI = Engine::UI;

namespace {

// Opens the popups scene in an offscreen window and checks it by reading pixels of rendered
// frames, comparing element rectangles and tapping buttons. Open builds the registry, content
// database, application and window for one size; SetUp calls it with the default size, and the
// layout test calls it again for each shape. Shot draws a frame and returns its image, At turns a
// place on an element into a screen point, and Pixel reads the image there. Popups shown with
// animation need frames to settle before a shot.
constexpr int W = 1280, H = 720;

struct PopupsGalleryShot : ::testing::Test {
    Engine::Content::TypeRegistry types;
    std::unique_ptr<Engine::Content::ContentDatabase> db;
    std::unique_ptr<Engine::Application> app;
    std::unique_ptr<Engine::Window> window;

    int width = W, height = H;

    void SetUp() override { Open(W, H); }
    // A second call within a test needs TearDown first, to release the window, application and
    // database of the previous one. An assertion or skip in here returns from Open alone, not from
    // the test that called it.
    void Open(int w, int h) {
        width = w;
        height = h;
        // TearDown leaves the registry filled, so it is emptied here before the same types are
        // registered again.
        types = {};
        Kestrune::Content::RegisterFrameworkTypes(types);
        Engine::Authoring::RegisterEngineTypes(types);
        Engine::RegisterRenderTypes(types);
        Cragwatch::RegisterGameTypes(types);
        RegisterPopupsSceneTypes(types);
        db = std::make_unique<Engine::Content::ContentDatabase>(types);
        Cragwatch::Art::RegisterArtGenerators();
        Engine::AudioClipAsset::SetContentRoot(std::string(CW_SOURCE_DIR) + "/content");
        auto errors = db->LoadDirectory(std::string(CW_SOURCE_DIR) + "/content");
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        EUI::Screen::SetSize(Vector2(w, h));
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(w, h);
        app = std::make_unique<Engine::Application>();
        db->RegisterScenes(app->Scenes());
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"popups", w, h, Engine::DisplayMode::Offscreen});
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        app->Scenes().LoadScene("popups");
        Run(3);
    }
    void TearDown() override {
        EUI::UISystem::Uninstall();
        // app is null when Open stopped before creating it, and TearDown runs even then.
        if (app) app->Scenes().UnloadAll();
        window.reset();
        app.reset();
        db.reset();
        // The insets are kept outside the fixture, so without this the notch of one layout case
        // would reach the next test.
        EUI::Screen::SetSafeAreaInsets(0, 0, 0, 0);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) app->RunFrame(1.f / 60.f);
    }
    Engine::Image Shot(const std::string& name) {
        // Draws one more frame so that the image includes changes made since the last one.
        Run(1);
        Engine::Image img = window->ReadScreen();
        img.SavePng(Cragwatch::Testing::OutputPath("render-popups-" + name + ".png"));
        return img;
    }
    Engine::SceneObject& Find(const std::string& path) {
        Engine::SceneObject* o = app->Scenes().ActiveScene().Find(path);
        // The function returns a reference and so cannot report a missing object as null; the
        // exception fails the test with the path in its message.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // A point of an element, as fractions of its rectangle (0.5, 0.5 is the centre), in
    // screen pixels from the bottom-left.
    Vector2 At(Engine::SceneObject& o, Vector2 f = {0.5f, 0.5f}) {
        auto c = EUI::RectOf(o).WorldCorners();
        // Corner 0 plus a fraction of the diagonal to corner 2. For a rectangle from (100, 200) to
        // (300, 260), the fraction (0.1, 0.5) gives (120, 230).
        return Vector2(c[0]) + (Vector2(c[2]) - Vector2(c[0])) * f;
    }
    static Color Pixel(const Engine::Image& img, Vector2 p) {
        // Screen points count up from the bottom and image rows down from the top, so y 0 reads
        // row 719 of a 720-pixel image. A y equal to the height would give row -1, so points must
        // lie below it.
        return img.Pixel(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
    }
    static bool Grey(Color c, float tol = 0.03f) {
        // Green is compared with each of the other two, so red and blue may differ by almost twice
        // the tolerance.
        return std::abs(c.r - c.g) < tol && std::abs(c.g - c.b) < tol;
    }
    static bool Near(Color a, Color b, float tol = 0.06f) {
        // Every colour channel must match by itself; alpha is ignored. The default 0.06 is about
        // 15 steps of 255.
        return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
    }
    Kestrune::UI::BasePopupController& Controller() {
        return *Find("Popups").GetComponent<Kestrune::UI::BasePopupController>();
    }
};

const std::string S = "Canvas/SafeArea/";

// The bounding rectangle in screen pixels, from two opposite corners; it is exact for elements
// that are not rotated.
Engine::Rect Box(Engine::SceneObject& o) {
    auto c = EUI::RectOf(o).WorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}
// The tolerance applies on each side, so an area from 0 to 1280 accepts a rectangle from -1 to
// 1281.
bool Inside(const Engine::Rect& r, const Engine::Rect& area, float tol = 1.f) {
    return r.x >= area.x - tol && r.y >= area.y - tol &&
           r.x + r.width <= area.x + area.width + tol &&
           r.y + r.height <= area.y + area.height + tol;
}
// Rectangles must share more than one pixel on both axes to count. With a spanning 0 to 100, a
// neighbour starting at 99 does not overlap it, while one starting at 98 does.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width - 1.f && b.x < a.x + a.width - 1.f && a.y < b.y + b.height - 1.f &&
           b.y < a.y + a.height - 1.f;
}

// Any window shape, notch or not: the background covers the screen, every widget and
// every popup panel lies in the safe area, and no two widgets of the screen overlap.
TEST_F(PopupsGalleryShot, EveryWindowShapeKeepsTheGalleryInsideTheSafeArea) {
    struct Case {
        int w, h;
        float left, bottom, right, top;  // safe-area insets, pixels
    };
    // The fourth shape has a notch margin at both sides, leaving 1600 - 160 = 1440 pixels of
    // width; the fifth, upright, leaves 1280 - 160 = 1120 of height.
    const Case cases[] = {{1280, 720, 0, 0, 0, 0},    {1920, 1080, 0, 0, 0, 0},
                          {1024, 768, 0, 0, 0, 0},    {1600, 720, 80, 0, 80, 0},
                          {720, 1280, 0, 60, 0, 100}, {800, 800, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Closes the window that SetUp or the previous case opened. The insets are set after this
        // call, because it zeroes them, and before Open, so that the scene loads with them in
        // place.
        TearDown();
        EUI::Screen::SetSafeAreaInsets(c.left, c.bottom, c.right, c.top);
        Open(c.w, c.h);
        // The skip inside Open ends only Open, so the test has to leave by itself when there is no
        // GL context.
        if (!window->HasGpu()) return;
        auto& ctl = Controller();
        ctl.Show<GallerySettingsPopup>(false);
        ctl.Show<GalleryShopPopup>(false);
        ctl.Show<GalleryConfirmPopup>(false);
        Run(2);
        Shot("layout-" + std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine::Rect safe = EUI::Screen::SafeArea();
        // The arguments are this way round on purpose: the screen must lie inside the background,
        // which may itself reach past the edges.
        EXPECT_TRUE(Inside({0, 0, float(c.w), float(c.h)}, Box(Find("Canvas/Background")), 1.f));
        std::vector<EUI::Graphic*> graphics;
        Find("Canvas/SafeArea").GetComponentsInChildren<EUI::Graphic>(graphics);
        // For the popups just the Panel subtree is held to the safe area; whatever a popup has
        // outside its panel is not collected.
        for (const char* p : {"Settings", "Shop", "Confirm"})
            Find(std::string("Popups/") + p + "/AnimatedGroup/Panel")
                .GetComponentsInChildren<EUI::Graphic>(graphics);
        for (EUI::Graphic* g : graphics) {
            if (g->Owner().Name() == "Ripple") continue;  // clipped by its button
            EXPECT_TRUE(Inside(Box(g->Owner()), safe)) << g->Owner().Path();
        }
        std::vector<Engine::SceneObject*> widgets;
        // Direct children alone are compared, since a nested element naturally lies over its
        // parent. Inactive ones are left out because they are not drawn.
        for (const auto& ch : Find("Canvas/SafeArea").Children())
            if (ch->ActiveInHierarchy()) widgets.push_back(ch.get());
        // Starting j after i visits each pair once and never compares a widget with itself.
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(Overlap(Box(*widgets[i]), Box(*widgets[j])))
                    << widgets[i]->Name() << " and " << widgets[j]->Name();
    }
}

TEST_F(PopupsGalleryShot, AnUnavailableButtonIsGreyWhileAUsableOneKeepsItsColour) {
    Engine::Image img = Shot("grey");
    Color tap = Pixel(img, At(Find(S + "TapButton"), {0.1f, 0.5f}));
    // Green 0.84 against red and blue 0.49 is far beyond the 0.03 that Grey allows, so a greyed
    // button could not pass here.
    EXPECT_TRUE(Near(tap, Color(0x7C / 255.f, 0xD6 / 255.f, 0x7C / 255.f, 1))) << tap.r << tap.g;
    // Authored orange with a gold coin: both drawn in grey.
    Color face = Pixel(img, At(Find(S + "Unavailable"), {0.9f, 0.2f}));
    EXPECT_TRUE(Grey(face)) << face.r << " " << face.g << " " << face.b;
    // Black also has equal channels, so this lower bound keeps a face that is nearly black from
    // passing as grey.
    EXPECT_GT(face.r, 0.4f);
    Color coin = Pixel(img, At(Find(S + "Unavailable/Coin")));
    EXPECT_TRUE(Grey(coin)) << coin.r << " " << coin.g << " " << coin.b;
    // 250 coins do not buy the 300 one: grey with its price shown.
    Color buy = Pixel(img, At(Find(S + "BuyButton"), {0.95f, 0.1f}));
    EXPECT_TRUE(Grey(buy));
    EXPECT_EQ(Find(S + "BuyButton/Price").GetComponent<EUI::Label>()->Text(), "300");
}

TEST_F(PopupsGalleryShot, ASwitchShowsItsStateByColourThumbAndText) {
    Engine::Image img = Shot("switches");
    struct Case {
        const char* name;
        Color back;
        float thumbAt, backAt;  // across the switch
        bool on;
    };
    // The two rows mirror each other: the thumb is at 0.77 or 1 - 0.77 = 0.23, and the back is
    // read near the opposite end, at 0.06 or 0.94, where the thumb does not cover it.
    const Case cases[] = {
        {"SwitchOn", Color(0x3F / 255.f, 0xBF / 255.f, 0x5F / 255.f, 1), 0.77f, 0.06f, true},
        {"SwitchOff", Color(0x7A / 255.f, 0x7F / 255.f, 0x8A / 255.f, 1), 0.23f, 0.94f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SceneObject& sw = Find(S + c.name);
        EXPECT_TRUE(Near(Pixel(img, At(sw, {c.backAt, 0.5f})), c.back));
        EXPECT_TRUE(Near(Pixel(img, At(sw, {c.thumbAt, 0.5f})), Color::White()));
        EXPECT_EQ(sw.Find("On")->ActiveSelf(), c.on);
        EXPECT_EQ(sw.Find("Off")->ActiveSelf(), !c.on);
    }
}

TEST_F(PopupsGalleryShot, APopupOverAPausedOneDimsTheScreenOnceAndHidesThePausedOne) {
    Engine::SceneObject& title = Find(S + "Title");
    Vector2 empty = At(title, {0.99f, 0.1f});  // background beside the title
    // The reference without popups; later shots are compared with its pixels at the same points,
    // not with fixed background colours.
    Engine::Image none = Shot("none");
    Color before = Pixel(none, empty);
    auto& c = Controller();
    c.Show<GallerySettingsPopup>(true);
    // Half a second at 60 frames a second, for the opening animation to finish before pixels are
    // read.
    Run(30);
    Engine::Image settings = Shot("settings");
    Engine::SceneObject& settingsPanel =
        *c.GetPopup<GallerySettingsPopup>().Owner().Find("AnimatedGroup/Panel");
    Color panel = Pixel(settings, At(settingsPanel, {0.05f, 0.5f}));
    EXPECT_TRUE(Near(panel, Color(0xCF / 255.f, 0xE3 / 255.f, 1.f, 1))) << panel.r;
    // Stored as a screen point while the panel is in place, because it is later read from shots
    // where the panel is not visible.
    Vector2 settingsOnly = At(settingsPanel, {0.02f, 0.9f});  // outside the shop's panel
    // Shop pauses settings: one dim layer, and where only the settings panel was, the
    // dimmed background shows through.
    c.Show<GalleryShopPopup>(true, ShowAction::PauseCurrent);
    Run(30);
    Engine::Image img = Shot("over-paused");
    Engine::SceneObject& shopPanel =
        *c.GetPopup<GalleryShopPopup>().Owner().Find("AnimatedGroup/Panel");
    Color shop = Pixel(img, At(shopPanel, {0.5f, 0.97f}));
    EXPECT_TRUE(Near(shop, Color(1.f, 0xE7 / 255.f, 0xB3 / 255.f, 1))) << shop.r;
    Color dimmed = Pixel(img, empty);
    // One dim layer keeps 0.4 of what lies beneath and adds 0.6 of its own dark colour. A red of
    // 0.5 becomes 0.2 + 0.012 = 0.212, while two layers would give about 0.097, far outside the
    // tolerance.
    EXPECT_NEAR(dimmed.r, before.r * 0.4f + 0.02f * 0.6f, 0.02f);
    EXPECT_NEAR(dimmed.b, before.b * 0.4f + 0.06f * 0.6f, 0.02f);
    // The same point without popups and now. A settings panel left visible would show its own red
    // under the dim, about 0.81 * 0.4 + 0.012 = 0.34, in place of the dimmed background.
    Color under = Pixel(none, settingsOnly), gone = Pixel(img, settingsOnly);
    EXPECT_NEAR(gone.r, under.r * 0.4f + 0.02f * 0.6f, 0.02f);
    EXPECT_NEAR(gone.g, under.g * 0.4f + 0.03f * 0.6f, 0.02f);
    // The confirmation over the shop leaves the shop visible and dims once more.
    c.Show<GalleryConfirmPopup>(true, ShowAction::DoNothing);
    Run(30);
    Engine::Image three = Shot("three");
    Color shopStill = Pixel(three, At(shopPanel, {0.5f, 0.97f}));
    // The shop's green of about 0.91 falls to 0.91 * 0.4 + 0.018 = 0.38 under the second layer.
    EXPECT_NEAR(shopStill.g, shop.g * 0.4f + 0.03f * 0.6f, 0.03f);
    // A paused popup is hidden but stays on the stack, so all three count.
    EXPECT_EQ(c.Stack().size(), 3u);
    EXPECT_EQ(Find(S + "Stack").GetComponent<EUI::Label>()->Text(),
              "stack: Settings (paused)  >  Shop  >  Confirm");
}

// Every authored button of the stack answers a finger: open, pause, leave, swap, close.
TEST_F(PopupsGalleryShot, TheStackOfThreeIsDrivenByTapsAlone) {
    auto& c = Controller();
    // Joins the names from the bottom of the stack to the top with single spaces; an empty stack
    // gives an empty string.
    auto names = [&c] {
        std::string s;
        for (auto* p : c.Stack()) s += (s.empty() ? "" : " ") + p->Owner().Name();
        return s;
    };
    auto tap = [&](Engine::SceneObject& button) {
        // Worked out at the moment of the tap, when the button's popup is open and settled in
        // place.
        Vector2 p = At(button);
        Engine::ScriptedInput script;
        // Finger 0 goes down on frame 0 and up on frame 2, inside the three frames run below.
        script.TouchDown(0, 0, p).TouchUp(2, 0, p);
        script.Play(*app);
        Run(3);
        script.Stop();
        Run(20);  // the animations settle
    };
    auto button = [&](auto& popup, const char* name) -> Engine::SceneObject& {
        return *popup.Owner().Find(std::string("AnimatedGroup/Panel/") + name);
    };
    // The popups can be fetched before any is shown, so these references serve for every step.
    auto& settings = c.GetPopup<GallerySettingsPopup>();
    auto& shop = c.GetPopup<GalleryShopPopup>();
    auto& confirm = c.GetPopup<GalleryConfirmPopup>();
    struct Step {
        // A function and not a reference, so that each button is looked up just before its tap.
        std::function<Engine::SceneObject&()> button;
        const char* stack;
    };
    // Buying Item1 leaves the stack as it is. Next on the confirmation removes it and brings
    // Settings from the bottom to the top, turning Settings Shop Confirm into Shop Settings; the
    // two closes then empty the stack. Each step starts from the state the one before left, so
    // their order matters.
    const Step steps[] = {
        {[&]() -> Engine::SceneObject& { return Find(S + "OpenButton"); }, "Settings"},
        {[&]() -> Engine::SceneObject& { return button(settings, "Next"); }, "Settings Shop"},
        {[&]() -> Engine::SceneObject& { return button(shop, "Item1"); }, "Settings Shop"},
        {[&]() -> Engine::SceneObject& { return button(shop, "Next"); }, "Settings Shop Confirm"},
        {[&]() -> Engine::SceneObject& { return button(confirm, "Next"); }, "Shop Settings"},
        {[&]() -> Engine::SceneObject& { return button(settings, "Close"); }, "Shop"},
        {[&]() -> Engine::SceneObject& { return button(shop, "Close"); }, ""},
    };
    for (const Step& st : steps) {
        tap(st.button());
        EXPECT_EQ(names(), st.stack);
    }
    // The 100-coin item was bought from the 250 the gallery starts with.
    EXPECT_EQ(Find(S + "Coins/Amount").GetComponent<EUI::Label>()->Text(), "150");
}

}  // namespace

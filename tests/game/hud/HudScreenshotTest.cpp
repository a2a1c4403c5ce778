// The match HUD drawn offscreen at a small, the reference and a large 16:9 screen: in play
// with the last seconds running and the largest roster on the board, every widget on screen,
// none over another, the clock red; then driven by touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "framework/core/Pools.h"
#include "framework/events/Events.h"
#include "framework/input/InputHandlerData.h"
#include "framework/registration/FrameworkTypes.h"
#include "framework/variables/Variables.h"
#include "game/hud/GamePopup.h"
#include "game/hud/HintWidgets.h"
#include "game/match/Leaderboard.h"
#include "game/progression/GameMode.h"
#include "game/progression/Skin.h"
#include "game/registration/GameTypes.h"
#include "game/runners/Runner.h"
#include "game/world/CollectBox.h"
#include "tests/support/GameContent.h"
#include "tests/support/TestOutput.h"

using namespace Cragwatch;
using Engine::SceneObject;
namespace V = Kestrune::Variables;
namespace E = Kestrune::Events;
namespace EUI = Engine::UI;

namespace {

struct Size {
    int w, h;
};

// Runs once for each screen size, with the HUD drawn by a real offscreen window. The database,
// application and window are held by pointer so that SetUp can create them in order and TearDown
// can release them in an order of its own.
class HudScreenshot : public ::testing::TestWithParam<Size> {
protected:
    Engine::Content::TypeRegistry types;
    std::unique_ptr<Engine::Content::ContentDatabase> db;
    std::unique_ptr<Engine::Application> app;
    std::unique_ptr<Engine::Window> window;
    Kestrune::Pools::Pools* pools = nullptr;

    void SetUp() override {
        Engine::Time::Reset();
        Cragwatch::Testing::RegisterEveryLayer(types);
        db = std::make_unique<Engine::Content::ContentDatabase>(types);
        auto errors = Testing::LoadGameContent(*db);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        const Size s = GetParam();
        // The UI's screen, the input and the window are each told the size separately, and all
        // three must agree: touches are aimed at positions taken from the laid-out widgets, and
        // pixels are read at those same positions.
        EUI::Screen::SetSize(Engine::Vector2(s.w, s.h));
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(s.w, s.h);
        app = std::make_unique<Engine::Application>();
        window = std::make_unique<Engine::Window>(
            Engine::WindowConfig{"hud", s.w, s.h, Engine::DisplayMode::Offscreen});
        // Skipping here ends SetUp and keeps the test body from running, but TearDown still runs,
        // with pools left null.
        if (!window->HasGpu()) GTEST_SKIP() << "no GL context here";
        window->Attach(*app);
        EUI::UISystem::Install(*app);
        pools = db->Get<Kestrune::Pools::Pools>("pools");
        pools->Initialize();
    }
    // Pools belong to db, so their objects are destroyed while db is alive. Scenes are unloaded
    // while the window still exists, and db goes last because the objects in them use its assets.
    // The check on app covers a SetUp that stopped at a content error, before app was created.
    void TearDown() override {
        Engine::TweenManager::Instance().KillAll();
        if (pools) {
            pools->DespawnAll();
            pools->DestroyAll();
        }
        EUI::UISystem::Uninstall();
        if (app) app->Scenes().UnloadAll();
        window.reset();
        app.reset();
        db.reset();
    }
    // Counts frames of 1/30 s, not seconds: Run(15) is half a second.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) app->RunFrame(1.f / 30.f);
    }
    // The id must exist in the content, since the result is dereferenced unchecked.
    template <class T>
    T& Asset(const char* id) {
        return *db->Get<T>(id);
    }
};

TEST_P(HudScreenshot, EveryWidgetOnScreenApartTheClockRedAndTheStickAndButtonsAnswerATouch) {
    const Size size = GetParam();
    SceneObject& root = Engine::Instantiate(*db->FindTemplate("gamePopups"));
    auto* controller = root.GetComponent<UI::GamePopupController>();
    ASSERT_NE(controller, nullptr);
    Run(1);
    Asset<GameModeVariable>("currentGameMode").SetValue(&Asset<GameMode>("chapter01"));
    // The largest roster a chapter has, on the board.
    std::vector<Skin*> skins;
    for (const char* id : {"skinBlossom", "skinBolt", "skinEmber", "skinInk", "skinLime",
                           "skinMoss", "skinPebble", "skinScout"})
        skins.push_back(&Asset<Skin>(id));
    // Eight runners and eight skins, so the roster has a skin for each runner.
    Asset<Leaderboard>("leaderboard").GenerateRunnerStatus(8, skins);
    Asset<V::IntegerVariable>("playerCount").SetValue(8);
    // Everyone has joined, so the waiting counter is not among the parts measured below.
    Asset<V::IntegerVariable>("playerConnected").SetValue(8);
    Asset<E::Event>("showGamePopupEvent").Raise();
    Asset<E::Event>("powerUpPopupClosedEvent").Raise();
    Asset<V::BooleanVariable>("isMatchBegan").SetValue(true);
    Asset<V::IntegerVariable>("goalItemCount").SetValue(6);
    Asset<V::IntegerVariable>("collectedGoalItemCount").SetValue(2);
    // The clock runs down into its last seconds.
    Asset<V::FloatVariable>("gameTime").SetValue(12.f);
    // Going from 12 to 9.5 crosses the 11-second mark at which the clock's face turns from green
    // to red.
    Asset<V::FloatVariable>("gameTime").SetValue(9.5f);
    Asset<E::StringEvent>("messageEvent").Raise("<color=#FE3C3C>Finn</color> 被淘汰 ");
    Run(15);
    Engine::Image img = window->ReadScreen();
    // Saved before any check on the layout, so a failing run still leaves a picture to look at,
    // one for each size, such as render-hud-960x540.png.
    img.SavePng(Cragwatch::Testing::OutputPath("render-hud-" + std::to_string(size.w) + "x" +
                                               std::to_string(size.h) + ".png"));

    auto* popup = static_cast<UI::GamePopup*>(controller->FindByClassName("GamePopup"));
    ASSERT_NE(popup, nullptr);
    // These two are found by their path in the authored template, so renaming or moving them there
    // means changing the paths here.
    SceneObject* pause = popup->Owner().Find("AnimatedGroup/Pause");
    SceneObject* badges = popup->Owner().Find("AnimatedGroup/PowerUpInfos");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(badges, nullptr);
    struct Part {
        const char* name;
        SceneObject* o;
    };
    // The order matters: rects follows it, and the checks below use rects[1] for the clock and
    // rects[5] for the box button. New parts belong at the end.
    const Part parts[] = {{"goal", popup->goal.Get()},
                          {"clock", popup->clock.Get()},
                          {"pause", pause},
                          {"feed", popup->messageUI.Get()},
                          {"joystick", popup->joystick.Get()},
                          {"box", popup->boxBtn.Get()},
                          {"board", popup->leaderboardUI.Get()},
                          {"badges", badges}};
    std::array<Engine::Rect, std::size(parts)> rects;
    for (size_t i = 0; i < std::size(parts); ++i) {
        ASSERT_TRUE(parts[i].o && parts[i].o->ActiveInHierarchy()) << parts[i].name;
        // Corner 0 is the lower left and corner 2 the upper right, with y growing upwards, so
        // their difference gives the width and height in screen pixels.
        auto k = EUI::RectOf(*parts[i].o).WorldCorners();
        rects[i] = {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
        EXPECT_GE(rects[i].x, 0.f) << parts[i].name;
        EXPECT_GE(rects[i].y, 0.f) << parts[i].name;
        // Half a pixel of slack on the far edges allows for rounding in the layout's scaling.
        EXPECT_LE(rects[i].x + rects[i].width, size.w + 0.5f) << parts[i].name;
        EXPECT_LE(rects[i].y + rects[i].height, size.h + 0.5f) << parts[i].name;
    }
    // Starting j after i compares each pair once and never a part with itself: 28 pairs for the
    // eight parts.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Engine::Rect &a = rects[i], &b = rects[j];
            // Two rectangles are apart when one ends before the other begins on either axis. Edges
            // that just touch count as apart.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << parts[i].name << " over " << parts[j].name << ": " << a.y << ".."
                               << a.y + a.height << " and " << b.y << ".." << b.y + b.height;
        }
    // Big enough to read on the small screen: the clock is a finger's width tall.
    EXPECT_GE(rects[1].height, 0.09f * size.h);
    // Widget positions count y from the bottom, image rows from the top, so y is flipped: y = 0
    // reads the last row, img.height - 1.
    auto pixel = [&](float x, float y) {
        return img.Pixel(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
    };
    // The clock's badge, right of its digits, has turned red.
    Engine::Color badge =
        pixel(rects[1].x + rects[1].width - 0.03f * size.h, rects[1].y + rects[1].height * 0.5f);
    // Only the balance of the channels is compared, not an exact colour, so shading and edge
    // smoothing do not break the check.
    EXPECT_GT(badge.r, badge.g + 0.1f);
    // The box button is orange at its edge, clear of the icon.
    Engine::Color box = pixel(rects[5].x + rects[5].width * 0.5f, rects[5].y + 0.04f * size.h);
    EXPECT_GT(box.r, box.b + 0.3f);

    // A thumb on it: half the stick's radius to the right steers right at half speed, letting
    // go stops, the box button hides the player, and the pause button opens the pause screen.
    auto& input = Asset<Kestrune::Input::InputHandlerDataVariable>("inputHandlerData");
    SceneObject* background = popup->joystick->Find("Background");
    ASSERT_NE(background, nullptr);
    // The middle of the diagonal is the stick's centre, and half the width is its radius. Both are
    // measured from the layout, so the same touches work at each screen size.
    auto k = EUI::RectOf(*background).WorldCorners();
    Engine::Vector2 centre = (Engine::Vector2(k[0]) + Engine::Vector2(k[2])) * 0.5f;
    float radius = (k[2].x - k[0].x) * 0.5f;
    Engine::ScriptedInput script;
    // The touch lands at step 0 and moves at step 2, and the five frames run below give both time
    // to play. A move of half the radius should read as 0.5.
    script.TouchDown(0, 0, centre).TouchMove(2, 0, centre + Engine::Vector2(radius * 0.5f, 0.f));
    script.Play(*app);
    Run(5);
    ASSERT_TRUE(input.Value());
    EXPECT_NEAR(input.Value()->Direction.x, 0.5f, 0.03f);
    EXPECT_NEAR(input.Value()->Direction.y, 0.f, 0.03f);
    // The finger is still down here. Letting go is a second script, so the direction can be read
    // while the stick is held and again after the release.
    script.Stop();
    Engine::ScriptedInput release;
    release.TouchUp(0, 0, centre + Engine::Vector2(radius * 0.5f, 0.f));
    release.Play(*app);
    Run(3);
    release.Stop();
    // Exactly zero, with no tolerance: a released stick must not leave a trace of drift.
    EXPECT_EQ(input.Value()->Direction, Engine::Vector2(0.f));

    // A tap on the box button asks the player's runner to hide; hidden, the icon is the closed
    // box.
    SceneObject& runnerObject = app->Scenes().ActiveScene().CreateObject("Player");
    auto& runner = runnerObject.AddComponent<Runner>();
    // The box button has no runner of its own to watch; it finds the player through this shared
    // variable, so the test's runner is put there before the tap.
    Asset<RunnerVariable>("playerRunner").SetValue(&runner);
    auto* boxBtn = popup->boxBtn->GetComponent<UI::BoxBtn>();
    ASSERT_TRUE(boxBtn && boxBtn->icon);
    EXPECT_EQ(boxBtn->icon->SpriteSheet(), boxBtn->openBoxSprite);
    // Aimed at the middle of the button as laid out at this size.
    auto b = EUI::RectOf(*popup->boxBtn).WorldCorners();
    Engine::Vector2 boxAt = (Engine::Vector2(b[0]) + Engine::Vector2(b[2])) * 0.5f;
    Engine::ScriptedInput press;
    press.TouchDown(0, 0, boxAt).TouchUp(2, 0, boxAt);
    press.Play(*app);
    Run(5);
    press.Stop();
    // The tap only leaves a request on the runner. The hidden state is set by hand on the next
    // line, and the icon follows that state.
    EXPECT_TRUE(runner.HideBoxButtonTapped);
    runner.IsHideInBox = true;
    Run(2);
    EXPECT_EQ(boxBtn->icon->SpriteSheet(), boxBtn->closeBoxSprite);
    // The variable lives in db and the runner in the scene, so the pointer is cleared before the
    // scene is unloaded.
    Asset<RunnerVariable>("playerRunner").SetValue(nullptr);

    auto p = EUI::RectOf(*pause).WorldCorners();
    Engine::Vector2 at = (Engine::Vector2(p[0]) + Engine::Vector2(p[2])) * 0.5f;
    Engine::ScriptedInput tap;
    // Down and up at the same point, two steps apart, make a tap. The wait afterwards is longer
    // than for the box button because a whole popup has to open.
    tap.TouchDown(0, 0, at).TouchUp(2, 0, at);
    tap.Play(*app);
    Run(10);
    tap.Stop();
    ASSERT_NE(controller->Current(), nullptr);
    // A substring search, so the check holds whether or not the type name carries its namespace.
    EXPECT_NE(controller->Current()->TypeName().find("PausePopup"), std::string::npos);
    Engine::Time::SetTimeScale(1.f);  // the pause screen froze the game
}

// With the simulated network's banner strip along the bottom edge, the stick, the box button
// and a hint for a box straight below the view all sit above the strip; once the banner hides,
// the HUD takes the bottom edge back.
TEST_P(HudScreenshot, AShownBannerKeepsTheStickTheBoxButtonAndTheHintsAboveItsStrip) {
    // The positions are compared in pixels, so the expected values are worked out from this size.
    const Size size = GetParam();
    SceneObject& root = Engine::Instantiate(*db->FindTemplate("gamePopups"));
    // The banner strip belongs to a separate root from the HUD. The two are linked here only
    // through the events and the bannerHeight variable.
    SceneObject& ads = Engine::Instantiate(*db->FindTemplate("adsMockScreens"));
    auto* controller = root.GetComponent<UI::GamePopupController>();
    ASSERT_NE(controller, nullptr);
    Run(1);
    Asset<E::Event>("showGamePopupEvent").Raise();
    Asset<E::Event>("powerUpPopupClosedEvent").Raise();
    Asset<V::BooleanVariable>("isMatchBegan").SetValue(true);
    Asset<V::FloatVariable>("gameTime").SetValue(12.f);  // the box hint's last seconds

    SceneObject& camObject = app->Scenes().ActiveScene().CreateObject("Camera");
    auto& cam = camObject.AddComponent<Engine::Camera>();  // at the origin, looking along +z
    Asset<Characters::CameraVariable>("runnerCamera").SetValue(&cam);
    CollectBoxCollection boxes;
    SceneObject& boxObject = app->Scenes().ActiveScene().CreateObject("Box");
    // 40 down and 10 ahead is about 76 degrees below the camera's line of sight, so the hint is
    // pushed towards the bottom edge, exactly where the strip lies.
    boxObject.SetPosition({0.f, -40.f, 10.f});  // far below the view
    boxes.Add(&boxObject.AddComponent<CollectBox>());
    SceneObject& runnerObject = app->Scenes().ActiveScene().CreateObject("Player");
    auto& runner = runnerObject.AddComponent<Runner>();
    // The hint needs both a runner that knows its boxes and a camera to project them through,
    // which is why each is supplied by hand here.
    runner.collectBoxCollection = &boxes;
    Asset<RunnerVariable>("playerRunner").SetValue(&runner);

    Asset<E::Event>("bannerShowed").Raise();
    Run(15);
    SceneObject* strip = ads.Find("Canvas/BannerMock/Strip");
    ASSERT_TRUE(strip && strip->ActiveInHierarchy());
    const float bannerTop = EUI::RectOf(*strip).WorldCorners()[2].y;
    // The strip is 90 units tall on the 720-high reference screen and scales with the height: 67.5
    // pixels at 540, 90 at 720 and 135 at 1080.
    EXPECT_NEAR(bannerTop, 90.f * size.h / 720.f, 1.f);
    // The strip stands on the bottom edge, so its top is also its height, and that is the value
    // the HUD is given to make room.
    EXPECT_FLOAT_EQ(Asset<V::FloatVariable>("bannerHeight").Value(), bannerTop);
    window->ReadScreen().SavePng(Cragwatch::Testing::OutputPath(
        "render-hud-banner-" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png"));

    auto* popup = static_cast<UI::GamePopup*>(controller->FindByClassName("GamePopup"));
    ASSERT_NE(popup, nullptr);
    SceneObject* hint = popup->Owner().Find("AnimatedGroup/Hints/BoxHint");
    SceneObject* arrow = popup->Owner().Find("AnimatedGroup/Hints/BoxHint/Pivot/Arrow");
    ASSERT_TRUE(hint && arrow);
    ASSERT_TRUE(hint->ActiveInHierarchy());
    // Takes the lowest of the four corners instead of corner 0, because a rotated rectangle, such
    // as an arrow turned by its pivot, can have any corner lowest. The start value is above any
    // real corner.
    auto bottom = [](SceneObject& o) {
        float y = 1e9f;
        for (const Engine::Vector3& c : EUI::RectOf(o).WorldCorners()) y = std::min(y, c.y);
        return y;
    };
    struct Part {
        const char* name;
        SceneObject* o;
    };
    const Part parts[] = {{"joystick", popup->joystick.Get()},
                          {"box button", popup->boxBtn.Get()},
                          {"box hint", hint},
                          {"its arrow", arrow}};
    for (const Part& part : parts) {
        ASSERT_TRUE(part.o && part.o->ActiveInHierarchy()) << part.name;
        // Half a pixel of slack, as the strip and the widgets are scaled and rounded separately.
        EXPECT_GE(bottom(*part.o), bannerTop - 0.5f) << part.name;
    }
    // The hint still points down at the box, from the bottom of the room left to it.
    const float hintY = EUI::RectOf(*hint).WorldCorners()[0].y;
    // Staying above the strip would also be met by a hint in mid-screen, so this holds it to the
    // lower 40 percent: below 288 pixels at a height of 720.
    EXPECT_LT(hintY, 0.4f * size.h);

    Asset<E::Event>("bannerHid").Raise();
    Run(3);
    EXPECT_EQ(Asset<V::FloatVariable>("bannerHeight").Value(), 0.f);
    // More than a pixel below the strip's old top, which proves the stick really moved down again
    // and does not merely rest where the banner had pushed it.
    EXPECT_LT(bottom(*popup->joystick), bannerTop - 1.f);
    // Both shared variables outlive the scene that holds the runner and the camera, so they are
    // emptied before it is unloaded.
    Asset<RunnerVariable>("playerRunner").SetValue(nullptr);
    Asset<Characters::CameraVariable>("runnerCamera").SetValue(nullptr);
}

// Three sizes of one shape, at 0.75, 1 and 1.5 times the reference. The lambda names each run
// after its size, such as 960x540, so a failure says which screen it was.
INSTANTIATE_TEST_SUITE_P(Screens, HudScreenshot,
                         ::testing::Values(Size{960, 540}, Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace

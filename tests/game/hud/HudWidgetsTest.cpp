// The match HUD's widgets as the player sees them: what each counter shows for the values
// the launcher writes, when the clock ticks, where the off-screen hints go, and which parts
// of the in-match popup are on in each phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Screen.h"
#include "framework/events/PlayAudioEvent.h"
#include "game/hud/ClockWidgets.h"
#include "game/hud/GamePopup.h"
#include "game/hud/HudTexts.h"
#include "game/runners/RunnerUI.h"

using namespace Cragwatch::UI;
using Engine::SceneObject;
using Engine::Vector3;
namespace V = Kestrune::Variables;

namespace {

// Stands in for the audio player: it counts the clips that get through the event and plays
// nothing.
struct Sounds : Kestrune::Events::IEventListener<const Engine::AudioClip*> {
    int heard = 0;
    void OnEventRaised(const Engine::AudioClip* const&) override { ++heard; }
};

// Widgets are built by hand here, without the content folder, and driven by calling their change
// handlers directly, so a test decides exactly which values they see and when.
struct HudWidgets : ::testing::Test {
    Engine::Application app;
    Kestrune::Events::PlayAudioEvent audio;
    Engine::AudioClipAsset tick;
    Sounds sounds;

    void SetUp() override {
        Engine::Time::Reset();
        Engine::TweenManager::Instance().KillAll();
        Cragwatch::Art::RegisterArtGenerators();
        // Names one of the generators registered on the line before, so the clip needs no sound
        // file.
        tick.generator = "ClockTick";
        audio.AddListener(&sounds);
    }
    void TearDown() override {
        // sounds is declared after audio and so is destroyed first; removing it here keeps the
        // event from holding a listener that is gone.
        audio.RemoveListener(&sounds);
        Engine::TweenManager::Instance().KillAll();
    }
    SceneObject& Make(const char* name) { return app.Scenes().ActiveScene().CreateObject(name); }
    Engine::UI::Label& TextOf(SceneObject& o) {
        return o.CreateChild("Text").AddComponent<Engine::UI::Label>();
    }
    // Time passes between two values (the audio event drops a clip repeated within 0.1 s).
    void Frame() { Engine::Time::BeginFrame(0.25f); }
};

// Eight runners are expected. The text is updated even on the step that hides the counter, so the
// last row reads 8/8 while already inactive.
TEST_F(HudWidgets, WaitingCounterHidesTheMomentTheLastRunnerJoins) {
    V::IntegerVariable connected, count;
    count.SetValue(8);
    SceneObject& o = Make("Waiting");
    auto& text = TextOf(o);
    auto& w = o.AddConfiguredComponent<WaitingUI>([&](WaitingUI& u) {
        u.playerConnected = &connected;
        u.playerCount = &count;
        u.text = &text;
    });
    struct Case {
        int connected;
        const char* text;
        bool active;
    };
    const Case cases[] = {{6, "<color=#FF0000>6</color>/8", true},
                          {7, "<color=#FF0000>7</color>/8", true},
                          {8, "<color=#FF0000>8</color>/8", false}};
    for (const Case& c : cases) {
        connected.SetValue(c.connected);
        // Called by hand after each write, so the test does not depend on the widget being
        // subscribed to the variable.
        w.OnChange();
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(o.ActiveSelf(), c.active) << c.connected;
    }
}

TEST_F(HudWidgets, ClockTextsForTheSpansTheMatchCanHave) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {{65.9f, "01:05"},  {3600.f, "01:00:00"}, {90061.f, "1d:01h:01m"},
                          {59.99f, "00:59"}, {0.4f, "00:00"},      {-2.f, "00:00"}};
    SceneObject& o = Make("Clock");
    auto& text = TextOf(o);
    // Only the label is wired, so the clock also has to work with no background, no audio event
    // and no sound.
    auto& clock = o.AddConfiguredComponent<GameTime>([&](GameTime& g) { g.txt = &text; });
    for (const Case& c : cases) {
        clock.OnChange(c.seconds);
        EXPECT_EQ(text.Text(), c.text) << c.seconds;
        // The widget and the plain function must agree, so the format is kept in one place.
        EXPECT_EQ(ClockText(c.seconds), c.text);
    }
}

TEST_F(HudWidgets, ClockTurnsRedAtElevenSecondsAndTicksOncePerSecond) {
    Engine::TextureAsset redTexture, greenTexture;
    Engine::UI::SpriteSheetAsset red, green;
    red.texture = &redTexture;
    green.texture = &greenTexture;
    SceneObject& o = Make("Clock");
    auto& text = TextOf(o);
    auto& bg = o.AddComponent<Engine::UI::Image>();
    auto& clock = o.AddConfiguredComponent<GameTime>([&](GameTime& g) {
        g.txt = &text;
        g.bg = &bg;
        g.bgRed = &red;
        g.bgGreen = &green;
        g.playAudioEvent = &audio;
        g.clockSound = &tick;
    });
    // The launcher counts down a little every frame: 13.0, 12.9, ... 8.0.
    std::vector<int> ticksAt;
    // Counts in whole tenths and divides afterwards, so 11.0 is hit exactly; subtracting 0.1
    // repeatedly would drift and could miss the limit by a hair.
    for (int tenths = 130; tenths >= 80; --tenths) {
        Frame();
        float left = static_cast<float>(tenths) / 10.f;
        int before = sounds.heard;
        clock.OnChange(left);
        // A tick comes when the whole second changes at or below 11. So 11.0 ticks for 11, 10.9
        // for 10, 9.9 for 9 and 8.9 for 8, while 8.0 stays silent because 8 was already heard. The
        // frames from 13.0 to 11.1 are above the limit.
        if (sounds.heard != before) ticksAt.push_back(tenths);
        // The limit is inclusive: 11.0 is already red, 11.1 still green.
        EXPECT_EQ(bg.SpriteSheet(), left <= 11.f ? &red : &green) << left;
    }
    // 11.0 itself ticks, then the first frame of every new whole second, never twice.
    EXPECT_EQ(ticksAt, (std::vector<int>{110, 109, 99, 89}));
    // Extra time: back to green, and the last seconds tick again when they come.
    clock.OnChange(40.f);
    EXPECT_EQ(bg.SpriteSheet(), &green);
    EXPECT_EQ(text.GetColor().g, clock.green.g);
    int before = sounds.heard;
    // Moves time on by 0.25 s, so the audio event cannot drop this tick as a quick repeat of the
    // last one.
    Frame();
    clock.OnChange(11.f);
    EXPECT_EQ(sounds.heard, before + 1);
}

TEST_F(HudWidgets, StartCountdownShowsEachDigitOnceAndLeavesAtZero) {
    SceneObject& o = Make("Countdown");
    auto& text = TextOf(o);
    auto& c = o.AddConfiguredComponent<StartCountdown>([&](StartCountdown& s) {
        s.text = &text;
        s.playAudioEvent = &audio;
        s.clockSound = &tick;
    });
    struct Step {
        float value;
        const char* text;
        int heard;
        bool active;
    };
    // 4.5 rounds up to the 5 already shown, so there is no second sound. 0.2 jumps from 4 to 1 and
    // is heard once, not once for each digit skipped. Zero still sounds before the countdown
    // switches itself off.
    const Step steps[] = {{5.f, "5", 1, true},
                          {4.5f, "5", 1, true},
                          {4.f, "4", 2, true},
                          {0.2f, "1", 3, true},
                          {0.f, "0", 4, false}};
    for (const Step& s : steps) {
        Frame();
        c.OnChanged(s.value);
        EXPECT_EQ(text.Text(), s.text) << s.value;
        EXPECT_EQ(sounds.heard, s.heard) << s.value;
        EXPECT_EQ(o.ActiveSelf(), s.active) << s.value;
    }
}

TEST(HudRules, BoxHintInTheLastSecondsOrWithRadarAndNeverWhileCarrying) {
    struct Case {
        bool radar, lastSeconds, carrying, shows;
    };
    // Radar or the last seconds is each enough alone, but carrying overrules them, even both
    // together.
    const Case cases[] = {{false, false, false, false}, {true, false, false, true},
                          {false, true, false, true},   {true, true, true, false},
                          {false, true, true, false},   {true, false, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(BoxHintShows(c.radar, c.lastSeconds, c.carrying), c.shows)
            << c.radar << c.lastSeconds << c.carrying;
}

TEST(HudRules, HintsForTargetsOffScreenInFrontAndBehindTheCamera) {
    Engine::Application app;
    Engine::UI::Screen::SetSize({1280.f, 720.f});
    SceneObject& o = app.Scenes().ActiveScene().CreateObject("Camera");
    auto& cam = o.AddComponent<Engine::Camera>();
    cam.fieldOfView = 50.f;
    // The camera at the origin looks along +z.
    EXPECT_FALSE(HintPoint(cam.WorldToViewportPoint({0.5f, 0.f, 10.f})).has_value());
    // Far to the right at a depth of only 4, well outside the view but still in front of the
    // camera.
    auto right = HintPoint(cam.WorldToViewportPoint({20.f, 0.f, 4.f}));
    ASSERT_TRUE(right.has_value());
    EXPECT_NEAR(right->x, 0.9f, 0.02f);  // on the right edge, 0.4 out from the centre
    // Off-screen hints sit on a circle of radius 0.4 around the middle of the viewport, (0.5,
    // 0.5). Straight to the right that gives x = 0.5 + 0.4 = 0.9.
    EXPECT_NEAR(glm::length(*right - Engine::Vector2(0.5f)), 0.4f, 1e-4f);
    // Above the view, in front: the top edge.
    auto above = HintPoint(cam.WorldToViewportPoint({0.f, 30.f, 10.f}));
    ASSERT_TRUE(above.has_value());
    EXPECT_GT(above->y, 0.5f);
    // Straight behind and a little above: the opposite, bottom edge.
    auto behind = HintPoint(cam.WorldToViewportPoint({0.f, 1.f, -10.f}));
    ASSERT_TRUE(behind.has_value());
    // Projecting a point behind the camera mirrors it, so a target slightly above comes out below
    // the middle, near 0.5 - 0.4 = 0.1.
    EXPECT_LT(behind->y, 0.3f);
    EXPECT_NEAR(glm::length(*behind - Engine::Vector2(0.5f)), 0.4f, 1e-4f);
    // Exactly on the frame counts as on screen.
    EXPECT_FALSE(HintPoint({1.f, 0.f, 3.f}).has_value());
}

// A hint keeps its margin inside the room it is given (a rectangle centred on its pivot).
TEST(HudRules, HintsKeepTheirMarginInsideTheirArea) {
    struct Case {
        const char* what;
        Engine::Vector2 point;
        Engine::Rect area;
        Engine::Vector2 kept;
    };
    // Spans -640 to 640 across and -270 to 270 up. A margin of 90 leaves -550 to 550 and -180 to
    // 180, so (-700, 300) is pulled to (-550, 180), each axis on its own.
    const Engine::Rect hud{-640, -270, 1280, 540};
    const Case cases[] = {
        {"well inside", {100, 50}, hud, {100, 50}},
        {"past the bottom", {0, -288}, hud, {0, -180}},
        {"past a corner", {-700, 300}, hud, {-550, 180}},
        {"an area narrower than two margins", {30, 0}, {-60, -270, 120, 540}, {0, 0}},
    };
    // The last case is 120 wide, less than two margins of 90: the limits would cross at 30 and
    // -30, so the hint takes the middle, 0.
    for (const Case& c : cases) EXPECT_EQ(ClampInside(c.point, c.area, 90.f), c.kept) << c.what;
}

TEST(HudRules, RunnerLabelShowsTheCountOnlyWhileCarrying) {
    struct Case {
        const char* name;
        int count;
        const char* text;
    };
    // Zero and negative counts both give the bare name, so no "x0" or "x-1" ever appears over a
    // runner.
    const Case cases[] = {{"Ann", 0, "Ann"},
                          {"Ann", -1, "Ann"},
                          {"Ann", 2, "Ann (<color=#58EAFF>x2</color>)"},
                          {"小明", 1, "小明 (<color=#58EAFF>x1</color>)"}};
    for (const Case& c : cases) EXPECT_EQ(Cragwatch::RunnerUI::Text(c.name, c.count), c.text);
}

// The in-match popup's phases, driven through its controller as the launcher's events are.
struct GamePopupPhases : ::testing::Test {
    Engine::Application app;
    GamePopupController* controller = nullptr;
    GamePopup* popup = nullptr;
    // Filled in SetUp in the order of the enum below, so parts[Clock] is the object that
    // popup->clock refers to.
    std::vector<SceneObject*> parts;
    // Must keep the same order as the refs array in SetUp; the digits of On() are read in this
    // order too.
    enum Part { Waiting, Leaderboard, Feed, Countdown, Box, Joystick, Clock, Goal };

    void SetUp() override {
        Engine::TweenManager::Instance().KillAll();
        SceneObject& root = app.Scenes().ActiveScene().CreateObject("GamePopups");
        root.AddComponent<Engine::UI::Canvas>();
        // With manualInitialize set, starting up is left to the explicit call at the end of SetUp,
        // when the popup already exists under the controller.
        controller = &root.AddConfiguredComponent<GamePopupController>(
            [](GamePopupController& c) { c.manualInitialize = true; });
        SceneObject& p = root.CreateChild("GamePopup");
        p.AddComponent<Engine::UI::Canvas>();
        p.AddComponent<Engine::UI::CanvasGroup>();
        popup = &p.AddConfiguredComponent<GamePopup>([&](GamePopup& g) {
            Engine::Ref<SceneObject>* refs[] = {&g.waitingUI,   &g.leaderboardUI, &g.messageUI,
                                                &g.countdownUI, &g.boxBtn,        &g.joystick,
                                                &g.clock,       &g.goal};
            // Plain empty objects stand in for the real widgets, as only their being on or off
            // matters here. This also means none of them hides itself; the tests do that for them.
            for (auto* r : refs) {
                SceneObject& part = p.CreateChild("Part");
                parts.push_back(&part);
                *r = &part;
            }
        });
        controller->Initialize();
    }
    void TearDown() override { Engine::TweenManager::Instance().KillAll(); }
    // One digit for each part, 1 for on, in enum order. ActiveSelf looks at the part's own switch
    // and ignores its parents, so the popup's own state does not blur the result.
    std::string On() const {
        std::string s;
        for (SceneObject* o : parts) s += o->ActiveSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(GamePopupPhases, WidgetsComeOnPhaseByPhase) {
    // Everything starts on, so showing the popup has to switch off the five parts that do not
    // belong to the first phase, not just leave them alone.
    for (SceneObject* o : parts) o->SetActive(true);
    controller->ShowGamePopup();
    EXPECT_EQ(controller->Current(), popup);
    //                   W L F C B J Cl G
    EXPECT_EQ(On(), "11100000");
    // Adds the box button and the stick and leaves the three parts already on as they were.
    popup->OnClosePowerUpPopup();
    EXPECT_EQ(On(), "11101100");
    parts[Waiting]->SetActive(false);  // everyone has joined
    popup->OnShowCountdown();
    EXPECT_EQ(On(), "01111100");
    parts[Countdown]->SetActive(false);  // the countdown reached 0
    popup->OnMatchBegin(false);          // whatever the value
    // Clock and goal join the board, feed, box button and stick. The waiting counter and the
    // countdown, switched off by the test, must not come back.
    EXPECT_EQ(On(), "01101111");
}

TEST_F(GamePopupPhases, ScreensThatAreNotHereLeaveTheStackAlone) {
    controller->ShowGamePopup();
    // No result or pause screens were authored under this controller.
    controller->ShowWinPopup();
    controller->ShowLosePopup();
    controller->ShowPausePopup();
    // Three requests for popups that cannot be found push nothing, so the in-match popup stays the
    // only entry. An ASSERT, as the checks after it make sense only with that stack.
    ASSERT_EQ(controller->Stack().size(), 1u);
    EXPECT_EQ(controller->Current(), popup);
    EXPECT_EQ(controller->FindByClassName("GamePopup"), popup);
    EXPECT_EQ(controller->FindByClassName("WinPopup"), nullptr);
}

}  // namespace

// The cheat panel's tap pattern and the console opener's ten clicks, timed in real time,
// and the cheat panel existing only in tester builds run with --tester.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "framework/core/Ticker.h"
#include "framework/debug/CheatTool.h"
#include "framework/debug/LunarConsoleCaller.h"

namespace Kestrune::Debug {
namespace {

using Engine::Vector2;

const Vector2 Screen{1280, 720};
// The centres of the four quarters of the screen. y grows upwards, so the top quarters have the
// larger y.
const Vector2 TR{960, 540}, TL{320, 540}, BR{960, 180}, BL{320, 180};
// The same four taps twice over; several cases below rely on this repetition.
const std::vector<Vector2> Pattern{TR, TR, TL, BR, TR, TR, TL, BR};

// The middle lines are x = 640 and y = 360. One pixel to either side decides the quarter, and a
// point on either line belongs to none.
TEST(TapPattern, QuadrantsExcludeTheHalfLines) {
    struct Case {
        Vector2 at;
        Quadrant q;
    };
    const Case cases[] = {
        {{641, 361}, Quadrant::TopRight},    {{639, 361}, Quadrant::TopLeft},
        {{641, 359}, Quadrant::BottomRight}, {{639, 359}, Quadrant::BottomLeft},
        {{640, 500}, Quadrant::None},        {{900, 360}, Quadrant::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TapPattern::QuadrantOf(c.at, Screen), c.q) << c.at.x << "," << c.at.y;
}

TEST(TapPattern, EightTapsWithinHalfASecondEachOpenThePanel) {
    struct Tap {
        Vector2 at;
        double after;  // seconds since the previous tap
    };
    auto quick = [](std::vector<Vector2> taps, double step = 0.2) {
        std::vector<Tap> out;
        for (Vector2 v : taps) out.push_back({v, step});
        return out;
    };
    // Inserts t before the tap at that index, so the later taps move back by one and keep their
    // own gaps.
    auto with = [](std::vector<Tap> taps, size_t at, Tap t) {
        taps.insert(taps.begin() + static_cast<long>(at), t);
        return taps;
    };
    auto gap = [](std::vector<Tap> taps, size_t at, double after) {
        taps[at].after = after;
        return taps;
    };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        bool opens;
        int left;  // tapCount afterwards
    };
    // A wrong tap neither advances nor resets the count. A pause over 0.5 s does reset it: at
    // index 4 the first four taps are lost and the last four count again, leaving 4. With the
    // half-line tap first, TR is followed by a TL that comes too early; the count waits for the
    // second TR, then takes TL and BR, and also ends at 4.
    const Case cases[] = {
        {"the pattern", quick(Pattern), true, 0},
        {"the pattern, slowly", quick(Pattern, 0.5), true, 0},
        {"a wrong tap between", with(quick(Pattern), 3, {BL, 0.2}), true, 0},
        {"a pause of exactly 0.5 s", gap(quick(Pattern), 4, 0.5), true, 0},
        {"a pause just over 0.5 s", gap(quick(Pattern), 4, 0.5001), false, 4},
        {"a half-line tap counts for no side", with(quick(Pattern), 0, {{640, 540}, 0.2}), true, 0},
        {"a half line in place of a tap",
         with(quick({TR, TL, BR, TR, TR, TL, BR}), 0, {{960, 360}, 0.2}), false, 4},
        {"seven taps", quick({TR, TR, TL, BR, TR, TR, TL}), false, 7},
    };
    for (const Case& c : cases) {
        TapPattern p;
        double now = 10.0;
        int opened = 0;
        for (const Tap& t : c.taps) {
            now += t.after;
            // Update runs before each press, so a pause that is too long drops the old count
            // before the new tap is judged.
            p.Update(now);
            opened += p.Press(t.at, Screen, now) ? 1 : 0;
        }
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.name;
        // Opening the panel sets the count back to 0, ready for another round.
        EXPECT_EQ(p.tapCount, c.left) << c.name;
        EXPECT_DOUBLE_EQ(p.lastTimeTap, now) << c.name;  // every press refreshes it
    }
}

// The cheat tool in a running scene, fed mouse presses through the input module.
struct CheatToolTest : ::testing::Test {
    // The assets outlive the scene's components.
    std::unique_ptr<Core::Ticker> ticker = std::make_unique<Core::Ticker>();
    std::unique_ptr<Variables::ShortDoubleVariable> gold =
        std::make_unique<Variables::ShortDoubleVariable>();
    Engine::Application app;
    Engine::ScriptedInput script;
    CheatTool* cheat = nullptr;
    Engine::SceneObject* panel = nullptr;
    // Counts on across calls of Taps, because the script is addressed by absolute frame number.
    int64_t frame = 0;

    // Input is a singleton and may hold state from an earlier test. The screen size must match the
    // one the tap positions were worked out for.
    void SetUp() override {
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(1280, 720);
        auto& scene = app.Scenes().ActiveScene();
        auto& root = scene.CreateObject("Debug");
        panel = &root.CreateChild("Panel");
        cheat = &root.AddConfiguredComponent<CheatTool>([&](CheatTool& c) {
            c.ticker = ticker.get();
            c.tick = true;
            c.gold = gold.get();
            c.container.Reset(panel);
        });
        cheat->Initialize();
        script.Play(app);
    }
    // Time scale and tester mode apply to the whole process and would otherwise leak into later
    // tests.
    void TearDown() override {
        script.Stop();
        Engine::Time::SetTimeScale(1.f);
        DebugTools::SetTesterMode(false);
    }
    // Taps at `every` frames of 0.1 s real time each; then runs `idle` more frames.
    void Taps(const std::vector<Vector2>& taps, int every, int idle = 2) {
        int64_t start = frame;
        for (size_t i = 0; i < taps.size(); ++i) {
            // The press falls on every i-th step and the release one frame later, so `every`
            // should be at least 2 to keep a release clear of the next press. With 2, presses are
            // 0.2 s apart, well within the limit.
            script.MouseDown(start + static_cast<int64_t>(i) * every, taps[i]);
            script.MouseUp(start + static_cast<int64_t>(i) * every + 1, taps[i]);
        }
        // Eight taps at every second frame with 2 idle frames make 18 frames; the idle ones let
        // the last release play out.
        int64_t frames = static_cast<int64_t>(taps.size()) * every + idle;
        for (int64_t i = 0; i < frames; ++i, ++frame) app.RunFrame(0.1f);
    }
};

TEST_F(CheatToolTest, PatternOpensThePanelOnlyInTesterRunsAndTimesOutInRealTime) {
    EXPECT_FALSE(panel->ActiveSelf());  // hidden at start
    Engine::Time::SetTimeScale(0.f);    // a paused game: game time stands still
    DebugTools::SetTesterMode(false);
    Taps(Pattern, 2);
    EXPECT_FALSE(cheat->PanelShown());
    // Outside a tester run the cheat action itself does nothing either, not just the panel.
    cheat->AddGold();
    EXPECT_EQ(gold->Value(), DataTypes::ShortDouble(0));

    DebugTools::SetTesterMode(true);
    // A 0.6 s pause in the middle starts the pattern over, although no game time passed.
    Taps({TR, TR, TL, BR}, 2, 6);
    // Together with the four taps before, these would complete the pattern if the pause had not
    // counted.
    Taps({TR, TR, TL, BR}, 2);
    EXPECT_FALSE(cheat->PanelShown());
    Taps(Pattern, 2);
    // Compiled is fixed by the build, so the same test holds in both kinds: the panel opens in one
    // and stays shut in the other.
    EXPECT_EQ(cheat->PanelShown(), DebugTools::Compiled);
    EXPECT_EQ(panel->ActiveSelf(), DebugTools::Compiled);
    cheat->AddGold();
    cheat->AddGold();
    // Two calls come to 2000 where the cheats are compiled in, and to nothing elsewhere.
    EXPECT_EQ(gold->Value(), DataTypes::ShortDouble(DebugTools::Compiled ? 2000 : 0));
}

// Remembers that it was enabled, so the caller can find it ready the next time, and counts both
// kinds of call.
struct FakeConsole : ILogConsole {
    bool enabled = false;
    int enables = 0, shows = 0;
    bool IsEnabled() const override { return enabled; }
    void Enable() override {
        enabled = true;
        ++enables;
    }
    void Show() override { ++shows; }
};

// Click is given the time as an argument, so the caller works here without a scene or an
// application.
TEST(LunarConsoleCaller, TheTenthQuickClickOpensTheConsole) {
    struct Case {
        const char* name;
        std::vector<double> gaps;  // seconds before each click
        std::vector<int> opensAt;  // click numbers (1-based) that open it
    };
    std::vector<double> ten(10, 0.3), eleven(11, 0.3), twenty(20, 0.3);
    std::vector<double> broken(19, 0.3);
    // Index 9 is the tenth click. It comes 0.6 s after the ninth and counts as click one again, so
    // the tenth of the new row is number 19.
    broken[9] = 0.6;  // a slow tenth click starts a new count
    // A gap of exactly 0.5 s still continues the row.
    std::vector<double> edge(10, 0.5);
    const Case cases[] = {
        {"ten quick clicks", ten, {10}},
        {"the eleventh starts a new count", eleven, {10}},
        {"twenty quick clicks", twenty, {10, 20}},
        {"a slow click in between", broken, {19}},
        {"exactly half a second apart", edge, {10}},
    };
    for (const Case& c : cases) {
        FakeConsole console;
        DebugTools::SetConsole(&console);
        LunarConsoleCaller caller;
        double now = 100.0;
        std::vector<int> opened;
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            now += c.gaps[i];
            if (caller.Click(now)) opened.push_back(static_cast<int>(i) + 1);
        }
        EXPECT_EQ(opened, c.opensAt) << c.name;
        EXPECT_EQ(console.shows, static_cast<int>(c.opensAt.size())) << c.name;
        // Holds for the twenty clicks as well, where the console is shown twice.
        EXPECT_EQ(console.enables, 1) << c.name;  // enabled once, then only shown
        // The console lives for one pass of the loop, so the static pointer to it must be dropped
        // first.
        DebugTools::SetConsole(nullptr);
    }
}

TEST(DebugCanvas, SurvivesSceneChangesAndDropsItsEditorOnlyObjects) {
    Engine::Application app;
    auto& root = app.Scenes().ActiveScene().CreateObject("DebugCanvas");
    auto& notes = root.CreateChild("Notes");
    auto& keep = root.CreateChild("Keep");
    // These references do not keep the objects alive; they turn empty when the object is
    // destroyed.
    Engine::Ref<Engine::SceneObject> notesRef(&notes), keepRef(&keep);
    auto& canvas = root.AddConfiguredComponent<DebugCanvas>(
        [&](DebugCanvas& c) { c.editorOnly = {notesRef}; });
    canvas.Initialize();
    // Gives the destruction of Notes a frame to take effect before the checks.
    app.RunFrame(0.1f);
    EXPECT_FALSE(notesRef.Get());
    EXPECT_TRUE(keepRef.Get());
    // The persistent scene is the one that scene loads leave alone, so being there is what lets
    // the canvas survive.
    EXPECT_EQ(root.GetScene(), &app.Scenes().PersistentScene());
}

}  // namespace
}  // namespace Kestrune::Debug

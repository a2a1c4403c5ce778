/*
 * Drives the input system with scripted touches, mouse clicks and keys, and checks the finger and
 * key state it reports frame by frame. Each step advances the clock, opens a new input frame and
 * then feeds the events scheduled for that frame number, in that order. Input is a singleton
 * shared by all tests, so its state is reset before each one. A few tests hand SDL events straight
 * to it, and the last one lets an Application do the stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"

using namespace Engine;

namespace {

struct InputTest : ::testing::Test {
    // Refers to the shared instance, so what a test sets on it lasts until something sets it back.
    Input& in = Input::Instance();
    ScriptedInput script;
    int64_t frame = 0;
    void SetUp() override {
        Time::Reset();
        in.Reset();
        in.SetScreenSize(800, 600);
        // Multi-touch and the UI query are put back explicitly because tests below change them.
        in.SetMultiTouch(true);
        in.SetOverUIQuery(nullptr);
    }
    void Step(float dt = 1.f / 60.f) {
        Time::BeginFrame(dt);
        in.BeginFrame();
        // The counter goes up after feeding, so the first step plays the events scheduled for
        // frame 0.
        script.Feed(in, frame++);
    }
};

}  // namespace

TEST_F(InputTest, FingerFlagsFollowThePressFrameByFrame) {
    script.TouchDown(0, 5, {100, 50}).TouchMove(1, 5, {110, 60}).TouchUp(2, 5, {110, 60});
    Step();
    ASSERT_EQ(in.Fingers().size(), 1u);
    // A copy, read again after each step, because stepping changes the finger list.
    Finger f = in.Fingers()[0];
    EXPECT_TRUE(f.down && f.touching && !f.up);
    EXPECT_EQ(f.phase, FingerPhase::Began);
    EXPECT_NEAR(f.screenPosition.x, 100.f, 0.01f);
    EXPECT_NEAR(f.screenPosition.y, 50.f, 0.01f);  // bottom-left origin survives the round trip
    EXPECT_TRUE(in.PointerDownThisFrame());
    Step();
    f = in.Fingers()[0];
    EXPECT_FALSE(f.down);
    EXPECT_EQ(f.phase, FingerPhase::Moved);
    EXPECT_NEAR(f.Delta().x, 10.f, 0.01f);
    EXPECT_FALSE(in.PointerDownThisFrame());
    // A released finger stays listed for the frame of its release with up set, and is gone one
    // step later.
    Step();
    f = in.Fingers()[0];
    EXPECT_TRUE(f.up && !f.touching);
    // Still a tap: the press lasted two frames, about 0.03 s, and moved about 14 pixels.
    EXPECT_TRUE(f.tap);
    Step();
    EXPECT_TRUE(in.Fingers().empty());
}

TEST_F(InputTest, TapNeedsAShortPressThatBarelyMoves) {
    struct Case {
        int holdFrames;
        Vector2 end;
        bool tap;
    };
    // At 60 frames a second, 3 frames are 0.05 s and 40 are about 0.67 s. The second case fails on
    // time alone, the third on its 60 pixels of movement alone.
    const Case cases[] = {{3, {100, 100}, true}, {40, {100, 100}, false}, {3, {160, 100}, false}};
    for (const auto& c : cases) {
        // The fixture prepares only once per test, so each case resets the shared input, the
        // script and the frame counter by hand.
        SetUp();
        script = {};
        frame = 0;
        script.TouchDown(0, 1, {100, 100}).TouchMove(1, 1, c.end).TouchUp(c.holdFrames, 1, c.end);
        bool tapped = false;
        for (int i = 0; i <= c.holdFrames; ++i) {
            Step();
            // The tap flag is gone again once the finger leaves the list, so it is gathered over
            // all frames.
            for (const auto& f : in.Fingers()) tapped |= f.tap;
        }
        EXPECT_EQ(tapped, c.tap) << c.holdFrames;
    }
}

TEST_F(InputTest, MouseEmulatesOneFingerAndSynthesisedEventsAreIgnored) {
    script.MouseDown(0, {300, 200}).MouseUp(1, {300, 200});
    Step();
    // SDL can raise touch events from the mouse and marks them with this touch id. Counting them
    // too would give two fingers for one click.
    SDL_Event synthetic{};
    synthetic.type = SDL_FINGERDOWN;
    synthetic.tfinger.touchId = SDL_MOUSE_TOUCHID;
    in.HandleEvent(synthetic);
    ASSERT_EQ(in.Fingers().size(), 1u);
    EXPECT_TRUE(in.Fingers()[0].mouse);
    EXPECT_NEAR(in.Fingers()[0].screenPosition.y, 200.f, 0.01f);
    Step();
    EXPECT_TRUE(in.Fingers()[0].up);
}

// Finger 2 is ignored when it lands beside finger 1, and it is not taken up when finger 1 lifts in
// frame 1. Finger 3 lands in frame 3, when nothing is tracked, and counts.
TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    in.SetMultiTouch(false);
    script.TouchDown(0, 1, {10, 10}).TouchDown(0, 2, {20, 20}).TouchUp(1, 1, {10, 10});
    script.TouchDown(3, 3, {30, 30});
    Step();
    ASSERT_EQ(in.Fingers().size(), 1u);
    EXPECT_EQ(in.Fingers()[0].index, 0);
    Step();
    Step();
    Step();
    ASSERT_EQ(in.Fingers().size(), 1u);
    EXPECT_NEAR(in.Fingers()[0].screenPosition.x, 30.f, 0.01f);
}

TEST_F(InputTest, FilterSkipsFingersStartedOverUIAndKeepsReleasedOnes) {
    // Treats the left 100 pixels as UI, so finger 1 starts over it and finger 2 does not.
    in.SetOverUIQuery([](Vector2 p) { return p.x < 100.f; });
    script.TouchDown(0, 1, {50, 50}).TouchDown(0, 2, {400, 50}).TouchUp(1, 2, {400, 50});
    Step();
    Step();
    std::vector<const Finger*> out;
    // The first flag skips fingers that started over UI, the second includes released ones. By now
    // finger 1 is held and finger 2 has just lifted, so the three calls give one, none and both.
    in.GetFingers(out, true, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->up);
    EXPECT_FALSE(out[0]->startedOverUI);
    in.GetFingers(out, true, false);
    EXPECT_TRUE(out.empty());
    in.GetFingers(out, false, true);
    EXPECT_EQ(out.size(), 2u);
}

TEST_F(InputTest, WasdAndArrowsGiveTheSameDirection) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        Vector2 dir;
    };
    const Case cases[] = {
        {{SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_UP}, {0, 1}},
        {{SDL_SCANCODE_A, SDL_SCANCODE_S}, {-1, -1}},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}, {0, 0}},
        {{SDL_SCANCODE_D}, {1, 0}},
    };
    // Opposite keys cancel out, and a diagonal stays (-1, -1) without being scaled to length one.
    for (const auto& c : cases) {
        SetUp();
        script = {};
        frame = 0;
        for (auto k : c.keys) script.KeyDown(0, k);
        for (auto k : c.keys) script.KeyUp(1, k);
        Step();
        EXPECT_EQ(in.KeyboardDirection(), c.dir);
        EXPECT_TRUE(in.GetKeyDown(c.keys[0]));
        Step();
        EXPECT_EQ(in.KeyboardDirection(), Vector2(0.f));
        EXPECT_TRUE(in.GetKeyUp(c.keys[0]));
    }
}

TEST_F(InputTest, FocusLossReleasesEverythingHeld) {
    script.TouchDown(0, 1, {10, 10}).KeyDown(0, SDL_SCANCODE_W);
    Step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The event takes effect at once, with no new frame in between.
    in.HandleEvent(e);
    EXPECT_EQ(in.Fingers()[0].phase, FingerPhase::Canceled);
    // The press was short and did not move, but a cancelled finger must not count as a tap.
    EXPECT_FALSE(in.Fingers()[0].tap);
    EXPECT_FALSE(in.GetKey(SDL_SCANCODE_W));
}

TEST_F(InputTest, WorldPositionUsesTheProjectionOrZero) {
    script.TouchDown(0, 1, {10, 20});
    Step();
    const Finger& f = in.Fingers()[0];
    EXPECT_EQ(in.WorldPosition(f, 5.f), Vector3(0.f));
    in.SetWorldProjection([](Vector2 p, float d) { return Vector3(p.x, p.y, d); });
    EXPECT_LT(glm::length(in.WorldPosition(f, 5.f) - Vector3(10, 20, 5)), 0.01f);
    // SetUp does not clear the projection, so it is removed here to keep it from reaching later
    // tests.
    in.SetWorldProjection(nullptr);
}

TEST(ScriptedInputPlay, AutoplayFeedsEachStepInItsFrame) {
    Application app;
    Input& in = Input::Instance();
    in.Reset();
    in.SetScreenSize(800, 600);
    ScriptedInput script;
    script.TouchDown(0, 3, {100, 100}).TouchUp(2, 3, {100, 100}).KeyDown(1, SDL_SCANCODE_W);
    // From here the application's frames feed the script, so the loop below makes no call to Feed.
    script.Play(app);
    std::vector<std::string> seen;
    // Runs in the Update phase and records what game code would see there, with that frame's
    // events already applied.
    auto token = app.AddPhaseCallback(FramePhase::Update, [&] {
        std::string s;
        for (const auto& f : in.Fingers()) s += f.down ? "down " : f.up ? "up " : "held ";
        if (in.GetKeyDown(SDL_SCANCODE_W)) s += "W";
        seen.push_back(s);
    });
    for (int i = 0; i < 4; ++i) app.RunFrame(1.f / 60.f);
    // The key goes down in frame 1 and is not released. Frame 2 shows no W because GetKeyDown
    // reports only the frame of the press.
    EXPECT_EQ(seen, (std::vector<std::string>{"down ", "held W", "up ", ""}));
    app.RemovePhaseCallback(FramePhase::Update, token);
    script.Stop();
}

/*
 * Feeds scripted touches through the global input, frame by frame, and checks the record the
 * handler publishes through a shared variable. Step plays the part of the game loop: it opens the
 * time and input frames, feeds the script and ticks the handler. The handler picks one finger that
 * did not start over UI, and the record answers questions about that finger until it is released
 * or input is stopped.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "framework/input/InputHandler.h"

using namespace Kestrune::Input;
using Engine::Vector2;

struct InputHandlerTest : ::testing::Test {
    InputHandlerDataVariable variable;  // an asset: outlives the scene
    Engine::Application app;
    InputHandler* handler = nullptr;
    Engine::ScriptedInput script;
    // Index of the next scripted frame; it matches the first argument of the script calls.
    int64_t frame = 0;
    void SetUp() override {
        // Time and input are shared by the whole process, so what an earlier test left behind is
        // cleared before the handler is set up.
        Engine::Time::Reset();
        auto& in = Engine::Input::Instance();
        in.Reset();
        in.SetScreenSize(800, 600);
        in.SetOverUIQuery([](Vector2 p) { return p.y > 500.f; });  // a top bar of UI
        auto& o = app.Scenes().ActiveScene().CreateObject("Input");
        handler = &o.AddComponent<InputHandler>();
        handler->inputHandlerDataVariable = &variable;
        handler->Initialize();
    }
    void TearDown() override { Engine::Input::Instance().SetOverUIQuery(nullptr); }
    // The script has to be fed between BeginFrame and Tick, or the handler would see the touches a
    // frame late. The returned reference is the handler's live record, so read it before the next
    // Step.
    const InputHandlerData& Step() {
        Engine::Time::BeginFrame(1.f / 60.f);
        Engine::Input::Instance().BeginFrame();
        script.Feed(Engine::Input::Instance(), frame++);
        handler->Tick();
        return *handler->data;
    }
};

TEST_F(InputHandlerTest, InitializePublishesItsOwnRecord) {
    // The variable holds the same record as the handler, so later ticks are visible to readers
    // without publishing again.
    EXPECT_EQ(variable.Value(), handler->data);
    EXPECT_FALSE(variable.Value()->IsActive());
    EXPECT_EQ(variable.Value()->GetWorldPosition(10.f), Engine::Vector3(0.f));
}

TEST_F(InputHandlerTest, FirstFingerNotStartedOverUIWithItsFrameFlags) {
    // Finger 1 is never lifted, so the handler has to pass over it in all five frames, including
    // the last one, where no finger is left to report. Finger 2 moves 20 pixels and its release
    // still counts as a tap.
    script
        .TouchDown(0, 1, {100, 550})  // over UI: ignored
        .TouchDown(1, 2, {100, 100})
        .TouchMove(2, 2, {120, 100})
        .TouchUp(3, 2, {120, 100});
    struct Expect {
        bool active, down, up, drag, tap;
    };
    const Expect frames[] = {
        {false, false, false, false, false},
        {true, true, false, true, false},
        {true, false, false, true, false},
        {true, false, true, false, true},  // released fingers are included, once
        {false, false, false, false, false},
    };
    for (const auto& e : frames) {
        const InputHandlerData& d = Step();
        // Step has already advanced frame, so the trace shows the row's index plus one.
        SCOPED_TRACE(frame);
        EXPECT_EQ(d.IsActive(), e.active);
        EXPECT_EQ(d.Down(), e.down);
        EXPECT_EQ(d.Up(), e.up);
        EXPECT_EQ(d.Drag(), e.drag);
        EXPECT_EQ(d.Tap(), e.tap);
        if (d.IsActive()) {
            // Finger 2 stays at y 100 and finger 1 is at 550, so this tells which of them was
            // chosen.
            EXPECT_NEAR(d.Finger->screenPosition.y, 100.f, 0.01f);
        }
    }
}

TEST_F(InputHandlerTest, StoppedInputPublishesNoFingerAgain) {
    script.TouchDown(0, 1, {100, 100});
    EXPECT_TRUE(Step().IsActive());
    handler->OnStopInput();
    // The finger is still down in the script; stopping alone takes it away, and it stays away on
    // the next frame too.
    EXPECT_FALSE(Step().IsActive());
    EXPECT_TRUE(handler->data->Stopped);
    EXPECT_FALSE(Step().IsActive());
}

TEST_F(InputHandlerTest, WorldPositionProjectsTheFinger) {
    // Puts the depth between the two screen coordinates, so a mixed-up argument shows: (100, 200)
    // at depth 7 becomes (100, 7, 200).
    Engine::Input::Instance().SetWorldProjection(
        [](Vector2 p, float d) { return Engine::Vector3(p.x, d, p.y); });
    script.TouchDown(0, 1, {100, 200});
    const InputHandlerData& d = Step();
    Engine::Vector3 w = d.GetWorldPosition(7.f);
    EXPECT_NEAR(w.x, 100.f, 0.01f);
    EXPECT_NEAR(w.y, 7.f, 0.01f);
    EXPECT_NEAR(w.z, 200.f, 0.01f);
    Engine::Input::Instance().SetWorldProjection(nullptr);
}

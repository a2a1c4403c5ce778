/*
 * Runs coroutines on a component and checks when they resume and what ends them. Host's routines
 * append to a log after each kind of wait, and the tests compare that log after stepping the
 * application by a fixed delta. A routine runs up to its first wait as soon as it is started;
 * RunFrame moves it on from there.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

using namespace Engine;

namespace {
struct Host : Component {
    std::vector<std::string> log;
    Routine Seconds(float s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("scaled");
    }
    Routine Realtime(float s) {
        co_await WaitRealtime{s};
        log.push_back("real");
    }
    Routine Frames(int n) {
        co_await WaitFrames{n};
        log.push_back("frames@" + std::to_string(Time::FrameCount()));
    }
    Routine Child() {
        co_await NextFrame{};
        log.push_back("child");
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent");
    }
    // The flag is held by pointer so that a test can change it while the routine waits; it must
    // outlive the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until");
    }
    Routine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

struct RoutineTest : ::testing::Test {
    Application app;
    Host* host = nullptr;
    void SetUp() override {
        host = &app.Scenes().ActiveScene().CreateObject("h").AddComponent<Host>();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) app.RunFrame(dt);
    }
};
}  // namespace

TEST_F(RoutineTest, ScaledWaitFreezesAtTimeScaleZeroWhileRealtimeWaitFires) {
    host->StartRoutine(host->Seconds(0.25f));
    host->StartRoutine(host->Realtime(0.25f));
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    Time::SetTimeScale(0.f);
    // Five frames of 0.1 pass 0.5 real seconds but no scaled time, so just the real-time wait of
    // 0.25 ends. Three more at normal scale give 0.3, enough for the other.
    Frames(5);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "real"}));
    Time::SetTimeScale(1.f);
    Frames(3);
    EXPECT_EQ(host->log.back(), "scaled");
}

TEST_F(RoutineTest, FrameWaitsCountFramesAndChildrenResumeTheirParent) {
    Frames(1);
    host->StartRoutine(host->Frames(3));  // started in frame 1
    host->StartRoutine(host->Parent());
    // Started in frame 1, a wait of three frames ends in frame 4. The child needs a single frame,
    // so it and its parent log first.
    Frames(4);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child", "parent", "frames@4"}));
}

TEST_F(RoutineTest, DisablingTheHostStopsItsRoutines) {
    bool flag = false;
    RoutineHandle h = host->StartRoutine(host->Until(&flag));
    EXPECT_TRUE(RoutineScheduler::Main().IsRunning(h));
    host->SetEnabled(false);
    EXPECT_FALSE(RoutineScheduler::Main().IsRunning(h));
    // The condition now holds, so an empty log shows that the routine was stopped and not just
    // still waiting.
    flag = true;
    Frames(2);
    EXPECT_TRUE(host->log.empty());
    LogCapture log;
    EXPECT_FALSE(host->StartRoutine(host->Until(&flag)));  // inactive host: refused
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(RoutineTest, DestroyingTheHostObjectStopsItsRoutines) {
    host->StartRoutine(host->Seconds(0.1f));
    Destroy(host->Owner());
    Frames(3);
    EXPECT_EQ(RoutineScheduler::Main().Count(), 0u);
}

TEST_F(RoutineTest, FailureInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture log;
    bool flag = true;
    host->StartRoutine(host->Fails());
    // Started after the failing routine with its flag already true, so its entry proves that the
    // exception did not stop the others.
    host->StartRoutine(host->Until(&flag));
    Frames(2);
    EXPECT_TRUE(log.Contains("routine failed: boom"));
    EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
}

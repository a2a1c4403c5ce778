/*
 * Runs delayed callbacks through a real application, frame by frame, and compares which ones ran
 * and in what order. The host component carries the routines, Mark makes callbacks that append
 * their tag to fired, and Frames steps the application. The concept and the static_asserts do
 * their part at compile time, so an overload that accepts a bare number breaks the build instead
 * of failing a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/time/Time.h"
#include "framework/utils/MonoBehaviorExtension.h"

namespace Ext = Kestrune::Utils::MonoBehaviorExtension;

namespace {

struct Host : Engine::Component {};

// Seconds without `realTime` must not compile (once it quietly became a frame count), and a
// frame count goes to its own name.
template <class Time>
concept DelayTakes = requires(Host& h, Time t) {
    Ext::Delay(h, t, std::function<void()>{});
};
static_assert(!DelayTakes<float>);
static_assert(!DelayTakes<int>);
static_assert(requires(Host & h) { Ext::DelayFrames(h, 2, std::function<void()>{}); });

struct DelayTest : ::testing::Test {
    Engine::Application app;
    Host* host = nullptr;
    std::vector<std::string> fired;
    void SetUp() override {
        host = &app.Scenes().ActiveScene().CreateObject("host").AddComponent<Host>();
    }
    std::function<void()> Mark(const std::string& tag) {
        return [this, tag] { fired.push_back(tag); };
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) app.RunFrame(dt);
    }
};

TEST_F(DelayTest, ScaledDelayWaitsOutAFrozenTimeScaleRealtimeDoesNot) {
    Ext::Delay(*host, 0.25f, false, Mark("scaled"));
    Ext::Delay(*host, 0.25f, true, Mark("real"));
    Engine::Time::SetTimeScale(0.f);
    Frames(5);
    EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
    // The five frozen frames gave the scaled delay nothing, so it still needs its full 0.25 s: two
    // frames of 0.1 s fall short at 0.2, the third passes it at 0.3.
    Engine::Time::SetTimeScale(1.f);
    Frames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
    Frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(DelayTest, FrameDelayAndConditionWaitRunOnTheirFrame) {
    bool ready = false;
    Ext::DelayFrames(*host, 3, Mark("frames"));
    Ext::WaitUntil(
        *host, [&] { return ready; }, Mark("until"));
    Frames(2);
    EXPECT_TRUE(fired.empty());
    ready = true;
    Frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"frames", "until"}));
}

TEST_F(DelayTest, DisablingOrDestroyingTheHostDropsTheCallback) {
    Ext::Delay(*host, 0.1f, false, Mark("disabled"));
    host->SetEnabled(false);
    // This second component is added after the first was disabled and stays enabled, so only
    // destroying the object can drop its callback.
    Host& other = host->Owner().AddComponent<Host>();
    Ext::DelayFrames(other, 1, Mark("destroyed"));
    Engine::Destroy(other.Owner());
    Frames(5);
    EXPECT_TRUE(fired.empty());
}

TEST_F(DelayTest, AMissingCallbackIsSkipped) {
    Engine::RoutineHandle h = Ext::Delay(*host, 0.f, false, nullptr);
    // Even without a callback the handle is live, and the routine has to end by itself.
    EXPECT_TRUE(h);
    Frames(2);
    EXPECT_FALSE(Engine::RoutineScheduler::Main().IsRunning(h));
}

}  // namespace

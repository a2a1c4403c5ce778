/*
 * Checks scene loading and the frame loop of Application. The scene tests register builder
 * functions by name, load them directly or asynchronously, and look at which objects survive and
 * when their components enable. The Application tests hook callbacks and systems into the frame
 * phases, run frames of chosen lengths and compare the recorded order or count. A direct load
 * takes effect within the call, while an asynchronous one advances only as frames run.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

using namespace Engine;

namespace {
// The count is static so that it outlives the destroyed components; SetUp resets it because all
// tests share it.
struct Counter : Component {
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

struct SceneTest : ::testing::Test {
    Application app;
    void SetUp() override {
        Counter::destroyed = 0;
        // Each scene holds exactly one Counter, so the count tells how many scenes' objects have
        // been destroyed.
        app.Scenes().Register("One", [](Scene& s) { s.CreateObject("a").AddComponent<Counter>(); });
        app.Scenes().Register("Two", [](Scene& s) { s.CreateObject("b").AddComponent<Counter>(); });
    }
};
}  // namespace

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    app.Scenes().LoadScene("One");
    AsyncOperation& op = app.Scenes().LoadSceneAsync("Two");
    // Must be cleared before the first frame runs, or the load could activate during the loop.
    op.allowSceneActivation = false;
    // Starts below zero so that a first progress of 0 passes the check that progress never falls.
    float last = -1.f;
    for (int i = 0; i < 10; ++i) {
        app.RunFrame(0.016f);
        EXPECT_GE(op.progress, last);
        last = op.progress;
    }
    EXPECT_FLOAT_EQ(op.progress, 0.9f);
    EXPECT_FALSE(op.isDone);
    EXPECT_EQ(app.Scenes().ActiveScene().Name(), "One");
    op.allowSceneActivation = true;
    app.RunFrame(0.016f);
    EXPECT_TRUE(op.isDone);
    EXPECT_FLOAT_EQ(op.progress, 1.f);
    EXPECT_EQ(app.Scenes().ActiveScene().Name(), "Two");
    EXPECT_EQ(Counter::destroyed, 1);  // the old scene's object went with it
}

TEST_F(SceneTest, PersistentObjectsSurviveLoads) {
    app.Scenes().LoadScene("One");
    auto& keep = app.Scenes().ActiveScene().CreateObject("Keep");
    Ref<SceneObject> ref(keep);
    // Moves the object out of scene "One" before the next load destroys that scene's contents.
    app.Scenes().DontDestroyOnLoad(keep);
    app.Scenes().LoadScene("Two");
    app.RunFrame(0.016f);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->GetScene(), &app.Scenes().PersistentScene());
}

TEST_F(SceneTest, UnknownSceneIsReportedAndNeverCompletes) {
    LogCapture log;
    // An unknown name still yields an operation, but it does not finish, so code waiting on isDone
    // alone would wait on.
    AsyncOperation& op = app.Scenes().LoadSceneAsync("Nowhere");
    app.RunFrame(0.016f);
    EXPECT_FALSE(op.isDone);
    EXPECT_TRUE(log.Contains("\"Nowhere\" is not registered"));
}

TEST_F(SceneTest, SceneBuilderEnablesComponentsAfterTheWholeSceneExists) {
    std::vector<std::string> seen;
    struct Looker : Component {
        std::vector<std::string>* seen = nullptr;
        void OnEnable() override {
            // Sibling roots built later in the same builder are already there.
            seen->push_back(Owner().GetScene()->Find("late") ? "late found" : "late missing");
        }
    };
    app.Scenes().Register("Three", [&](Scene& s) {
        // The pointer is set after AddComponent returns, yet OnEnable dereferences it. This works
        // only because enabling is put off until the builder has finished.
        s.CreateObject("early").AddComponent<Looker>().seen = &seen;
        s.CreateObject("late");
    });
    app.Scenes().LoadScene("Three");
    EXPECT_EQ(seen, (std::vector<std::string>{"late found"}));
}

TEST(Application, FixedStepsFollowTheAccumulatorAndTimeScale) {
    Application app({.fixedDeltaTime = 0.02f});
    int steps = 0;
    app.AddPhaseCallback(FramePhase::FixedUpdate, [&] { ++steps; });
    app.RunFrame(0.05f);
    EXPECT_EQ(steps, 2);  // 0.01 carried over
    // The 0.01 left over plus this 0.01 makes one full step of 0.02.
    app.RunFrame(0.01f);
    EXPECT_EQ(steps, 3);
    // At scale zero no time reaches the accumulator, although 0.1 would otherwise be worth five
    // steps.
    Time::SetTimeScale(0.f);
    app.RunFrame(0.1f);
    EXPECT_EQ(steps, 3);
    EXPECT_THROW(app.RunFixed(-1, 0.016f), std::invalid_argument);
}

TEST(Application, PhasesRunInTheWrittenOrder) {
    Application app;
    std::string order;
    for (auto p : {FramePhase::Render, FramePhase::Update, FramePhase::LateUpdate,
                   FramePhase::FixedUpdate, FramePhase::Input, FramePhase::EndOfFrame}) {
        // The phase is captured by value because the loop variable changes, and the string by
        // reference so that all callbacks append to the same one.
        app.AddPhaseCallback(p, [&order, p] { order += std::string(ToString(p)) + " "; });
    }
    // The frame must be long enough for one fixed step, or FixedUpdate would be missing from the
    // result.
    app.RunFrame(0.02f);
    EXPECT_EQ(order, "Input FixedUpdate Update LateUpdate Render EndOfFrame ");
}

TEST(Application, BoundSystemsRunInTheirPhaseInTheWrittenOrderAfterItsCallbacks) {
    Application app;
    std::string order;
    // Bound backwards, and a callback in every phase: neither decides where a system runs.
    for (int i = static_cast<int>(FrameSystem::Count); i-- > 0;) {
        // The loop compares before it decrements, so i runs from Count - 1 down to 0.
        auto s = static_cast<FrameSystem>(i);
        app.BindSystem(s, [&order, s] { order += std::string(ToString(s)) + " "; });
    }
    for (int i = 0; i < static_cast<int>(FramePhase::Count); ++i) {
        auto p = static_cast<FramePhase>(i);
        app.AddPhaseCallback(p, [&order, p] { order += std::string("(") + ToString(p) + ") "; });
    }
    app.RunFrame(0.02f);
    EXPECT_EQ(order,
              "(SceneLoad) (Input) UiInput (PhysicsStep) PhysicsStep (PhysicsEvents) PhysicsEvents "
              "(FixedUpdate) (Update) (Routines) PhysicsResync (Navigation) Navigation "
              "(Animation) Particles Animators AnimationResync (LateUpdate) (UILayout) UiLayout "
              "(Render) Trails Render (EndOfFrame) ");

    order.clear();
    app.UnbindSystem(FrameSystem::Trails);
    app.BindSystem(FrameSystem::Render, [&order] { order += "again "; });  // replaces
    app.RunFrame(0.f);                                                     // no fixed step
    // Finding nothing between "(Render)" and "(EndOfFrame)" but "again" shows both that Trails is
    // gone and that the second binding took the first one's place.
    EXPECT_NE(order.find("(Render) again (EndOfFrame)"), std::string::npos) << order;
    EXPECT_FALSE(app.IsBound(FrameSystem::Trails));
}

TEST(Application, PauseAndQuitReachActiveComponents) {
    Application app;
    struct Listener : Component {
        std::vector<std::string> got;
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { got.push_back("quit"); }
    };
    auto& l = app.Scenes().ActiveScene().CreateObject("l").AddComponent<Listener>();
    app.Pause(true);
    app.Pause(true);  // no repeat
    app.Pause(false);
    app.Quit();
    // A second Quit, like the repeated Pause(true), must not notify the listener again.
    app.Quit();
    EXPECT_EQ(l.got, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(app.QuitRequested());
}

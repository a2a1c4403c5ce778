// The loading screen's routines on a fixed clock, the home launcher's arrival and resume
// rules, and the launch that must reach the home scene even when it cannot save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "framework/core/Pools.h"
#include "framework/sceneflow/DeviceSettings.h"
#include "framework/sceneflow/Launcher.h"
#include "framework/sceneflow/LoadingScreen.h"
#include "framework/storage/GameData.h"

using Kestrune::Core::HomeLauncher;
using Kestrune::Core::Launcher;
using Kestrune::Core::LoadingScreen;
using Kestrune::Events::LoadingScreenData;

namespace {

// Drives a loading screen by stepping frames by hand, so time advances by the dt given to
// RunFrame. The pools and events are declared before `app` and are therefore destroyed after it,
// which matters because scene objects hold pointers to them.
struct SceneFlow : ::testing::Test {
    Kestrune::Pools::Pools pools;
    Kestrune::Events::LoadingScreenEvent request;
    Kestrune::Events::Event done;
    Engine::Application app;
    Engine::LogCapture log;
    LoadingScreen* screen = nullptr;
    std::string activated;
    float activatedAt = -1.f;
    Engine::ObjectTemplate coin{"Coin", [](Engine::SceneObject&) {}};
    std::filesystem::path dataDir;

    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() / ("cw-sceneflow-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        ::setenv("CRAGWATCH_DATA_DIR", dataDir.c_str(), 1);
        // Game data, tweens and the time scale are shared by the whole process, so whatever an
        // earlier test left behind is reset here.
        Kestrune::DataStorage::GameData::Clear();
        Engine::TweenManager::Instance().KillAll();
        Engine::Time::SetTimeScale(1.f);
        // Tweens receive both the scaled and the unscaled frame time. While a load holds the time
        // scale at 0, the unscaled one is what still moves.
        app.AddPhaseCallback(Engine::FramePhase::Update, [] {
            Engine::TweenManager::Instance().Advance(Engine::Time::DeltaTime(),
                                                     Engine::Time::UnscaledDeltaTime());
        });
        // The scenes build nothing, so the waits measured below come from the loading screen and
        // not from the scenes.
        for (const char* name : {"Old", "HomeScene", "GameScene"})
            app.Scenes().Register(name, [](Engine::Scene&) {});
        app.Scenes().sceneLoaded.Add([this](Engine::Scene& s) {
            activated = s.Name();
            activatedAt = Engine::Time::Realtime();
        });
        pools.Initialize();
        Begin();
    }
    // One case: a fresh old scene with a hidden loading screen.
    void Begin() {
        // Must come before a test sets its own time scale, as this would overwrite it. Called from
        // SetUp and again by tests that loop over cases.
        Engine::Time::SetTimeScale(1.f);
        app.Scenes().LoadScene("Old");
        auto& o = app.Scenes().ActiveScene().CreateObject("LoadingScreen");
        auto& canvas = o.AddComponent<Engine::UI::Canvas>();
        auto& group = o.AddComponent<Engine::UI::CanvasGroup>();
        auto& launching = o.CreateChild("Launching");
        auto& bar = launching.CreateChild("Bar");
        auto& loading = o.CreateChild("Loading");
        auto& logo = loading.CreateChild("Logo");
        screen = &o.AddConfiguredComponent<LoadingScreen>([&](LoadingScreen& l) {
            l.pools = &pools;
            l.canvas = &canvas;
            l.canvasGroup = &group;
            l.launching = &launching;
            l.progress = &bar.AddComponent<Engine::UI::Image>();
            l.loading = &loading;
            l.logo = &logo.AddComponent<Engine::UI::RectTransform>();
            l.loadingScreenEvent = &request;
            l.loadingScreenDoneEvent = &done;
        });
        screen->Initialize();
        canvas.SetEnabled(false);
        // Loading "Old" is also reported through sceneLoaded. A name left here would make
        // RunUntilActivated stop before its first frame.
        activated.clear();
    }
    // Puts the fixture back to where Begin can start another case. The screen is still in use
    // after the next scene activates, so it does not go with the old scene and is destroyed by
    // hand; a leftover one would share the request event with the next case's screen.
    void End() {
        Engine::TweenManager::Instance().KillAll();
        Engine::Time::SetTimeScale(1.f);
        if (screen) Engine::Destroy(screen->Owner());
        screen = nullptr;
        app.RunFrame(0.01f);
        // The files go before the in-memory data is cleared, because a read after Clear loads from
        // disk again and would bring back the old case's values.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Kestrune::DataStorage::GameData::Clear();
    }
    void TearDown() override {
        End();
        ::unsetenv("CRAGWATCH_DATA_DIR");
        Kestrune::DataStorage::GameData::Clear();
        // End has just recreated the folder for a possible next case, so it has to be removed once
        // more.
        std::filesystem::remove_all(dataDir);
    }
    void Frames(float seconds, float dt) {
        // Rounded rather than truncated: 1.9 / 0.1 means 19 frames, even if the float quotient
        // falls slightly below 19.
        int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) app.RunFrame(dt);
    }
    // Runs until the scene activates (or the limit), then returns the realtime of that frame
    // measured from the request.
    float RunUntilActivated(float start, float dt, float limit = 10.f) {
        while (activated.empty() && Engine::Time::Realtime() - start < limit) app.RunFrame(dt);
        // When the limit runs out first, activatedAt still holds an earlier activation, so the
        // result means something only if `activated` is set.
        return activatedAt - start;
    }
    float Fill() const { return screen->progress->FillAmount(); }
};

TEST_F(SceneFlow, EveryLoadHoldsTheSceneBackForItsMinimumTimeOnRealtime) {
    struct Case {
        const char* what;
        bool launching;
        float minLoadTime;
        float dt;
        float gameTimeScale;  // before the request
        // For a launch this equals minLoadTime. For a later load it is the 0.5 s fade plus
        // minLoadTime, such as 0.5 + 1 = 1.5.
        float earliest;       // realtime after the request
    };
    const Case cases[] = {
        {"launch, fast scene, 60 fps", true, 4.f, 1.f / 60.f, 1.f, 4.f},
        {"launch, 10 fps", true, 4.f, 0.1f, 1.f, 4.f},
        // A later load fades in for 0.5 s before its minimum time starts.
        {"later load", false, 1.f, 1.f / 60.f, 1.f, 1.5f},
        {"later load from a frozen game", false, 1.f, 0.05f, 0.f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        // Set after Begin, which resets the scale to 1. With 0, the load has to finish although
        // game time stands still, and must then restore 0 and not 1.
        Engine::Time::SetTimeScale(c.gameTimeScale);
        float start = Engine::Time::Realtime();
        request.Raise(LoadingScreenData{c.launching, "HomeScene", c.minLoadTime, {}});
        // No frame has run yet: the load counts as running from the moment of the request.
        EXPECT_TRUE(LoadingScreen::Loading());
        float at = RunUntilActivated(start, c.dt);
        EXPECT_EQ(activated, "HomeScene");
        // The load may be late by up to three frames but not early. For the launch at 10 fps that
        // allows about 4.0 to 4.3 seconds.
        EXPECT_GE(at, c.earliest - 1e-3f);
        EXPECT_LE(at, c.earliest + 3 * c.dt + 1e-3f);
        // The saved time scale is back once the scene is there; the screen stays up.
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), c.gameTimeScale);
        EXPECT_TRUE(LoadingScreen::Loading());
        EXPECT_TRUE(screen->canvas->Enabled());
        End();
    }
}

TEST_F(SceneFlow, TheLaunchBarIsFullExactlyAtTheMinimumTime) {
    float start = Engine::Time::Realtime();
    request.Raise(LoadingScreenData{true, "HomeScene", 4.f, [] { return true; }});
    EXPECT_TRUE(screen->launching->ActiveSelf());
    EXPECT_FALSE(screen->loading->ActiveSelf());
    Frames(1.f, 0.1f);
    // One of four seconds is 0.25. The tolerance of 0.03 covers one frame of 0.1 s, which moves
    // the bar by 0.025.
    EXPECT_NEAR(Fill(), 0.25f, 0.03f);  // the scene was ready long ago: time decides
    Frames(1.f, 0.1f);
    EXPECT_NEAR(Fill(), 0.5f, 0.03f);
    // Brings the total to 3.9 of 4 seconds, where the bar is near 0.975 and the scene must still
    // be held back.
    Frames(1.9f, 0.1f);
    EXPECT_LT(Fill(), 1.f);
    EXPECT_TRUE(activated.empty());
    RunUntilActivated(start, 0.1f);
    EXPECT_FLOAT_EQ(Fill(), 1.f);
}

TEST_F(SceneFlow, ALaterLoadFreezesTheOldSceneUntilTheNewOneActivates) {
    float gameTimeAtRequest = Engine::Time::GameTime();
    bool tweenRan = false;
    // A game tween due well within the load. It should not fire, since the request stops it.
    Engine::Tweens::DelayedCall(0.1f, [&] { tweenRan = true; });
    request.Raise(LoadingScreenData{false, "GameScene", 1.f, {}});
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.f);
    EXPECT_FLOAT_EQ(screen->SavedTimeScale(), 1.f);
    EXPECT_FALSE(screen->launching->ActiveSelf());
    EXPECT_TRUE(screen->loading->ActiveSelf());
    // The logo starts the load at ten times its size; the dismissal test finds it at 2.5 after the
    // fade-out.
    EXPECT_FLOAT_EQ(screen->logo->Owner().LocalScale().x, 10.f);
    // 0.1 s short of the 1.5 s the load needs (0.5 fade plus 1.0 minimum): the fade-in is
    // complete, but the scene is not active yet.
    Frames(1.4f, 0.05f);
    EXPECT_TRUE(activated.empty());
    EXPECT_FLOAT_EQ(Engine::Time::GameTime(), gameTimeAtRequest);
    EXPECT_FALSE(tweenRan);  // every running tween of the game was stopped
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha, 1.f);
    // With a start of 0 the limit is compared with the realtime clock itself, and the returned
    // time is of no use. The call just runs frames until the scene activates.
    RunUntilActivated(0.f, 0.05f, 100.f);
    EXPECT_EQ(activated, "GameScene");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.f);
}

TEST_F(SceneFlow, DismissingAfterALaterLoadFadesOverOneSecondAfterALaunchAtOnce) {
    request.Raise(LoadingScreenData{true, "HomeScene", 0.1f, {}});
    RunUntilActivated(0.f, 0.05f, 100.f);
    // After a launch no frame is needed: the checks follow the event directly and expect the
    // screen to be gone.
    done.Raise();
    EXPECT_FALSE(LoadingScreen::Loading());
    EXPECT_FALSE(screen->canvas->Enabled());

    // The launch's scene name would otherwise end the next RunUntilActivated at once.
    activated.clear();
    request.Raise(LoadingScreenData{false, "GameScene", 0.1f, {}});
    RunUntilActivated(0.f, 0.05f, 100.f);
    done.Raise();
    Frames(0.5f, 0.05f);
    EXPECT_TRUE(LoadingScreen::Loading());
    // Half of the one-second fade is over; 0.06 allows for one frame of 0.05 either way.
    EXPECT_NEAR(screen->canvasGroup->alpha, 0.5f, 0.06f);
    // 0.5 + 0.55 is one frame more than the fade's second, which leaves room for rounding.
    Frames(0.55f, 0.05f);
    EXPECT_FALSE(LoadingScreen::Loading());
    EXPECT_FALSE(screen->canvas->Enabled());
    EXPECT_NEAR(screen->logo->Owner().LocalScale().x, 2.5f, 1e-3f);
}

TEST_F(SceneFlow, ARequestDuringALoadIsIgnoredAndLeavesThePoolsAlone) {
    struct Case {
        const char* what;
        bool dismissFirst;  // the second request comes during the fade-out
    };
    const Case cases[] = {{"while loading", false}, {"during the fade-out", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        request.Raise(LoadingScreenData{false, "GameScene", 0.2f, {}});
        RunUntilActivated(0.f, 0.05f, 100.f);
        // Starts the fade-out, during which the screen still counts as loading and must refuse a
        // new request.
        if (c.dismissFirst) done.Raise();
        // The new scene's pooled objects (runners, goal, boxes) are out.
        Engine::SceneObject& runner = pools.Spawn(coin);
        // Becomes false if the object is destroyed, which is how a wrongly cleared pool would
        // show.
        Engine::Ref<Engine::SceneObject> alive(&runner);
        activated.clear();
        request.Raise(LoadingScreenData{false, "HomeScene", 0.2f, {}});
        // Far longer than the 0.5 + 0.2 seconds the second load would take if it had been
        // accepted.
        Frames(3.f, 0.05f);
        EXPECT_TRUE(activated.empty());
        EXPECT_TRUE(alive);
        EXPECT_EQ(pools.ActiveCount(), 1u);
        EXPECT_TRUE(log.Contains("requested while a load is running"));
        End();
    }
}

// Adds home launchers to the scene-flow fixture and counts the events they raise. Each Count
// listener writes to its own counter through a pointer set in SetUp.
struct HomeArrival : SceneFlow {
    Kestrune::Events::Event levelEnd, interstitial, appOpen, shown, closed, loadingDone;
    int levelEnds = 0, interstitials = 0, appOpens = 0, dones = 0;
    struct Count : Kestrune::Events::IEventListener<> {
        int* n = nullptr;
        void OnEventRaised() override { ++*n; }
    } c1, c2, c3, c4;

    void SetUp() override {
        SceneFlow::SetUp();
        // Both flags are static and outlive a test, so each test starts from a first arrival with
        // no interstitial showing.
        HomeLauncher::isFromLauncher = true;
        HomeLauncher::isShowInterAds = false;
        c1.n = &levelEnds;
        c2.n = &interstitials;
        c3.n = &appOpens;
        c4.n = &dones;
        levelEnd.AddListener(&c1);
        interstitial.AddListener(&c2);
        appOpen.AddListener(&c3);
        loadingDone.AddListener(&c4);
    }
    // This struct's events are destroyed before the base's `app`, so launchers left in the scene
    // would outlive the events they listen to. The screen pointer is cleared because End destroys
    // whatever it points to, and the scene objects have already been unloaded.
    void TearDown() override {
        // The launchers stop listening to this fixture's events before they go.
        app.Scenes().UnloadAll();
        screen = nullptr;
        SceneFlow::TearDown();
    }
    // Initialize is called directly, so the arrival's effects can be checked without running a
    // frame. Launchers from earlier calls stay in the scene.
    HomeLauncher& Arrive() {
        auto& o = app.Scenes().ActiveScene().CreateObject("Home");
        auto& h = o.AddConfiguredComponent<HomeLauncher>([&](HomeLauncher& l) {
            l.pools = &pools;
            l.loadingScreenDoneEvent = &loadingDone;
            l.onLevelEndEvent = &levelEnd;
            l.showInterstitialEvent = &interstitial;
            l.showAppOpenEvent = &appOpen;
            l.interstitialShowedEvent = &shown;
            l.interstitialClosedEvent = &closed;
        });
        h.Initialize();
        return h;
    }
};

TEST_F(HomeArrival, OnlyAReturnFromAMatchEndsTheLevelAndAsksForAnInterstitial) {
    // An arrival must restore the normal time scale, even when the game was frozen before.
    Engine::Time::SetTimeScale(0.f);
    Arrive();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(levelEnds, 0);
    EXPECT_EQ(interstitials, 0);
    // The test does not touch isFromLauncher: the first arrival uses it up, so this one and the
    // next count as returns from a match.
    Arrive();
    EXPECT_EQ(levelEnds, 1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_TRUE(log.Contains("here call initads"));
    Arrive();
    EXPECT_EQ(levelEnds, 2);
    EXPECT_EQ(interstitials, 2);
}

TEST_F(HomeArrival, ResumingAsksForAnAppOpenAdUnlessAnInterstitialWasShowingAndPausingSaves) {
    HomeLauncher& home = Arrive();
    namespace GD = Kestrune::DataStorage;
    GD::GameData::Set("marker", int32_t{7});
    home.OnApplicationPause(true);
    EXPECT_EQ(appOpens, 0);
    // Drops the values in memory, so the following Get has to read the file that pausing wrote.
    GD::GameData::Clear();
    EXPECT_EQ(GD::GameData::Get("marker", int32_t{0}), 7);  // on disk

    // 8 exists in memory alone. Finding 7 again after the next Clear proves that resuming did not
    // write it.
    GD::GameData::Set("marker", int32_t{8});
    home.OnApplicationPause(false);
    EXPECT_EQ(appOpens, 1);
    EXPECT_TRUE(log.Contains("isShowInterAds: False"));
    GD::GameData::Clear();
    EXPECT_EQ(GD::GameData::Get("marker", int32_t{0}), 7);  // resuming does not save

    // While an interstitial is up, a resume leaves the app-open count at 1; after `closed` the
    // next resume raises it to 2.
    shown.Raise();
    home.OnApplicationPause(false);
    EXPECT_EQ(appOpens, 1);
    EXPECT_TRUE(log.Contains("isShowInterAds: True"));
    closed.Raise();
    EXPECT_TRUE(log.Contains("here call change bool when close ads"));
    home.OnApplicationPause(false);
    EXPECT_EQ(appOpens, 2);
}

TEST_F(SceneFlow, TheLaunchReachesTheHomeSceneEvenWhenItCannotSave) {
    struct Case {
        const char* what;
        bool writable;
    };
    // The writable case has to come first: both share the fixture's log, and a message from the
    // failing case would break the check that it is absent.
    const Case cases[] = {{"a writable folder", true}, {"a folder that refuses writes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin();
        // A plain file where the save file should go makes every write fail.
        if (!c.writable) std::filesystem::create_directories(dataDir / "data.dat-tmp" / "x");
        Kestrune::Variables::DoubleVariable lastLogin;
        Kestrune::Events::Event saveFailed;
        int failures = 0;
        struct : Kestrune::Events::IEventListener<> {
            int* n;
            void OnEventRaised() override { ++*n; }
        } counter;
        counter.n = &failures;
        saveFailed.AddListener(&counter);
        auto& o = app.Scenes().ActiveScene().CreateObject("Launcher");
        o.AddConfiguredComponent<Launcher>([&](Launcher& l) {
            l.pools = &pools;
            l.initOnStart = true;
            l.loadingScreenEvent = &request;
            l.lastTimeLogin = &lastLogin;
            l.saveFailedEvent = &saveFailed;
        });
        // Taken before the frame in which the launcher starts itself through initOnStart.
        float start = Engine::Time::Realtime();
        app.RunFrame(0.1f);
        EXPECT_GT(lastLogin.Value(), 1.e9);
        EXPECT_EQ(Kestrune::Core::DeviceSettings::Instance().multiTouch, false);
        EXPECT_EQ(Kestrune::Core::DeviceSettings::Instance().neverSleep, true);
        // A refused save is announced once, and the launch goes on to the home scene all the same.
        EXPECT_EQ(failures, c.writable ? 0 : 1);
        EXPECT_EQ(log.Contains("the progress could not be saved"), !c.writable);
        RunUntilActivated(start, 0.1f);
        EXPECT_EQ(activated, "HomeScene");
        End();
    }
}

}  // namespace

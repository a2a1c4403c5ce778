#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "samples/sandbox/Level.h"
#include "samples/sandbox/Sandbox.h"
#include "samples/sandbox/Watcher.h"

using namespace Cragwatch::Sandbox;
using namespace Engine;

namespace {
constexpr float FrameTime = 1.f / 60.f;

// One sandbox scene in its own application, built from a fixed seed.
struct Session {
    Kestrune::Core::Ticker ticker;  // the application's clock, outliving it as an asset does
    std::optional<Application> app;
    RoundDirector* director = nullptr;

    explicit Session(bool autopilot, uint64_t seed = 11, float duration = 60.f) {
        Random::Shared().Seed(seed);
        app.emplace(ApplicationConfig{0.02f, 8});
        // As the game loop does: keys pressed in one frame are not pressed in the next.
        Input::Instance().Reset();
        app->AddPhaseCallback(FramePhase::Input, [] { Input::Instance().BeginFrame(); });
        SandboxConfig config;
        config.ticker = &ticker;
        config.autopilot = autopilot;
        config.silent = true;
        config.round.duration = duration;
        app->Scenes().Register("sandbox", [config](Scene& s) { BuildSandbox(s, config); });
        app->Scenes().LoadScene("sandbox");
        director = FindDirector(app->Scenes().ActiveScene());
        Frames(2);
    }
    void Frames(int n) { app->RunFixed(n, FrameTime); }
    Round& R() { return *director->round; }
    SceneObject& Player() { return *director->player; }
    Watcher& W() { return *director->watcher; }
    void WarpPlayer(const Vector3& p) { ASSERT_TRUE(director->playerAgent->Warp(p)); }
    // Runs frames until `done` holds; false after `limit` frames.
    template <class F>
    bool RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

struct Outcome {
    RoundResult result;
    int delivered;
    float endTime;
    uint64_t hash;
    std::string banner;
    std::string stateLine;  // what the round logs of its state as it ends
    bool operator==(const Outcome&) const = default;
};

Outcome Autoplay(uint64_t seed) {
    LogCapture log;
    Session s(true, seed);
    EXPECT_TRUE(s.RunUntil([&] { return s.R().Over(); }, 70 * 60));
    s.Frames(30);  // the last flights land
    std::string stateLine;
    for (const std::string& m : log.Messages(LogLevel::Info))
        if (m.starts_with("round state ")) stateLine = m;
    return {s.R().Result(),
            s.R().Delivered(),
            s.R().EndTime(),
            s.director->StateHash(),
            s.director->hud.banner->Text(),
            stateLine};
}
}  // namespace

TEST(SandboxRound, AutoplayedRoundIsWonTheSameWayEveryRun) {
    Outcome first = Autoplay(11);
    Outcome second = Autoplay(11);
    EXPECT_EQ(first.result, RoundResult::Won);
    EXPECT_EQ(first.delivered, 6);
    EXPECT_GT(first.endTime, 5.f);
    EXPECT_LT(first.endTime, 60.f);
    EXPECT_NE(first.banner.find("You win!"), std::string::npos) << first.banner;
    EXPECT_EQ(first, second);
    // The same round on every build (debug and optimised alike): a change to the
    // simulation's order or arithmetic shows here first.
    EXPECT_EQ(first.stateLine, "round state e7975bbdebf8fefb");
}

TEST(SandboxRound, TouchPicksUpTheGoalDeliversTheWatcherTakesBack) {
    Session s(false);
    s.W().active = false;  // it stays put until it is brought over
    Round& r = s.R();
    ASSERT_GE(r.BoxCount(), 3);
    EXPECT_EQ(s.director->hud.clock->Text(), "<b>01:00</b>");

    for (int b : {0, 1}) {
        s.WarpPlayer(r.Home(b));
        ASSERT_TRUE(s.RunUntil([&] { return r.State(b) == BoxState::Carried; }, 10)) << b;
    }
    EXPECT_EQ(r.Carried(), (std::vector<int>{0, 1}));
    // Carried boxes ride over the player's head.
    Vector3 above = s.director->boxes[1]->Position() - s.Player().Position();
    EXPECT_GT(above.y, 2.f);
    EXPECT_LT(glm::length(Vector2(above.x, above.z)), 0.01f);

    s.WarpPlayer(LevelLayout::GoalCenter());
    ASSERT_TRUE(s.RunUntil([&] { return r.Delivered() == 2; }, 10));
    EXPECT_TRUE(r.Carried().empty());
    s.Frames(60);
    for (int b : {0, 1}) {
        Vector3 d = s.director->boxes[b]->Position() - LevelLayout::GoalCenter();
        EXPECT_LT(std::abs(d.x), LevelLayout::GoalSize().x / 2) << b;
        EXPECT_LT(std::abs(d.z), LevelLayout::GoalSize().z / 2) << b;
    }
    EXPECT_EQ(s.director->hud.delivered->Text(), "<b>Boxes 2/6</b>");

    // The watcher's touch sends a carried box back to its spot, where it can be had again.
    s.WarpPlayer(r.Home(2));
    ASSERT_TRUE(s.RunUntil([&] { return r.State(2) == BoxState::Carried; }, 10));
    s.W().Owner().SetPosition(s.Player().Position() + Vector3(0.9f, 0.f, 0.f));
    ASSERT_TRUE(s.RunUntil([&] { return r.State(2) == BoxState::Waiting; }, 10));
    EXPECT_EQ(s.W().CurrentMode(), Watcher::Mode::Recover);
    EXPECT_TRUE(r.Carried().empty());
    s.WarpPlayer(r.Home(0) + Vector3(0.f, 0.f, 0.f));  // away while the box flies home
    s.Frames(60);
    EXPECT_LT(glm::distance(s.director->boxes[2]->Position(), r.Home(2) + Vector3(0, 0.45f, 0)),
              0.05f);
    s.WarpPlayer(r.Home(2));
    EXPECT_TRUE(s.RunUntil([&] { return r.State(2) == BoxState::Carried; }, 10));
    EXPECT_EQ(r.Delivered(), 2);
}

TEST(SandboxRound, WatcherSightIsBoundedByRadiusAngleAndWalls) {
    Session s(false);
    Watcher& w = s.W();
    w.active = false;
    // Standing north of the wall from x -10 to -2 (z = 6), looking south across its end.
    w.Owner().SetPosition({-3.f, 0.f, 9.f});
    w.Owner().SetRotation(LookRotation({0.f, 0.f, -1.f}));
    struct Case {
        const char* what;
        Vector3 point;
        bool seen;
    };
    const Case cases[] = {
        {"in front, this side of the wall", {-3.f, 0.f, 7.f}, true},
        {"in front, behind the wall", {-3.f, 0.f, 3.f}, false},
        {"past the wall's end, clear line", {0.f, 0.f, 4.f}, true},
        {"behind the watcher", {-3.f, 0.f, 12.f}, false},
        {"to the side, outside the cone", {-9.f, 0.f, 8.5f}, false},
        {"clear line beyond the sight radius", {1.f, 0.f, 1.f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(w.CanSee(c.point), c.seen) << c.what;

    // Seeing the player starts a chase.
    w.active = true;
    s.WarpPlayer({-3.f, 0.f, 7.f});
    s.Frames(2);
    EXPECT_EQ(w.CurrentMode(), Watcher::Mode::Chase);
}

TEST(SandboxRound, KeysMoveThePlayerRestartTheRoundAndQuit) {
    ScriptedInput script;  // outlives the session's application
    Session s(false);
    s.W().active = false;
    script.KeyDown(0, SDL_SCANCODE_D).KeyUp(30, SDL_SCANCODE_D);
    script.KeyDown(40, SDL_SCANCODE_R).KeyUp(41, SDL_SCANCODE_R);
    script.KeyDown(60, SDL_SCANCODE_ESCAPE).KeyUp(61, SDL_SCANCODE_ESCAPE);
    script.Play(*s.app);
    Vector3 start = s.Player().Position();
    s.Frames(31);
    Vector3 moved = s.Player().Position() - start;
    EXPECT_GT(moved.x, 1.5f);  // D walks right at about 5 m/s for half a second
    EXPECT_LT(std::abs(moved.z), 0.3f);

    RoundDirector* before = s.director;
    s.Frames(15);
    RoundDirector* after = FindDirector(s.app->Scenes().ActiveScene());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_LT(after->round->Elapsed(), 0.2f);
    EXPECT_TRUE(glm::distance(after->player->Position(), LevelLayout::PlayerStart()) < 0.3f);
    EXPECT_FALSE(s.app->QuitRequested());
    s.Frames(20);
    EXPECT_TRUE(s.app->QuitRequested());
    script.Stop();
}

TEST(SandboxRound, TheClockRunningOutLosesTheRoundAndEndsPlay) {
    Session s(false, 11, 5.f);
    s.W().active = false;
    Round& r = s.R();
    // The last ten seconds show in red.
    EXPECT_EQ(s.director->hud.clock->Text(), "<color=#FF5050><b>00:05</b></color>");
    s.Frames(60);
    EXPECT_EQ(s.director->hud.clock->Text(), "<color=#FF5050><b>00:04</b></color>");
    EXPECT_FALSE(r.Over());
    ASSERT_TRUE(s.RunUntil([&] { return r.Over(); }, 5 * 60));
    EXPECT_EQ(r.Result(), RoundResult::Lost);
    EXPECT_EQ(r.ResultLine(), "result: lose, delivered 0/6, time is up");
    EXPECT_NEAR(r.EndTime(), 5.f, 1e-3f);
    s.Frames(1);
    EXPECT_EQ(s.director->hud.clock->Text(), "<b>00:00</b>");
    EXPECT_NE(s.director->hud.banner->Text().find("Time is up"), std::string::npos);
    // A box touched after the end stays where it is.
    s.WarpPlayer(r.Home(0));
    s.Frames(10);
    EXPECT_EQ(r.State(0), BoxState::Waiting);
}

/*
 * Drives a GameLauncher through lobby, power-up popup, countdown, play and result without building
 * a scene. FlowLauncher replaces the parts that touch the scene, and Named listeners sit on the
 * events; both write to one shared log, so a test reads the whole flow as a list of words in
 * order. Start() creates and wires the launcher, Frames() moves time on, and Play() goes straight
 * to the play phase and empties the log. The match clock, the end flag and the global time scale
 * are checked beside the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/time/Time.h"
#include "framework/core/Pools.h"
#include "framework/storage/GameData.h"
#include "game/match/launcher/GameLauncher.h"

using namespace Cragwatch;
using Engine::Time;
using Kestrune::DataStorage::GameData;

namespace {
// The flow without a scene: runners, the goal and the monsters are recorded, not spawned.
class FlowLauncher : public GameLauncher {
public:
    // Set while the component is configured, before Initialize, because the first runner is
    // already placed there and PlaceRunner writes through this pointer.
    std::vector<std::string>* log = nullptr;
    // Answers GoalComplete, so a test can finish the goal without any items being delivered.
    bool goalDone = false;
    // Counts calls to revive the runner, apart from the revive event: extra time raises the event
    // without such a call.
    int revives = 0;

protected:
    void SetUpScene() override {}
    void PlaceRunner(RunnerStatus* s) override { log->push_back("join " + s->Name); }
    void StartPlay() override { log->push_back("items"); }
    void SpawnMonsters() override { log->push_back("monsters"); }
    void RevivePlayerRunner() override { ++revives; }
    bool GoalComplete() const override { return goalDone; }
    void FollowPlayer() override {}
};

// Turns a raised event into one word in the log, which lets a test compare the order of different
// events in a single list.
struct Named : Kestrune::Events::IEventListener<> {
    std::vector<std::string>* log;
    std::string name;
    Named(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void OnEventRaised() override { log->push_back(name); }
};

struct LauncherTest : ::testing::Test {
    std::string dir;
    Kestrune::Pools::Pools pools;
    Leaderboard leaderboard;
    Kestrune::Variables::StringVariable playerName;
    Kestrune::Variables::IntegerVariable playerCount, playerConnected, reviveAds, extraAds;
    Kestrune::Variables::BooleanVariable began, ended, vibrate;
    Kestrune::Variables::FloatVariable gameTime;
    GameModeVariable current;
    GameMode chapter;
    Kestrune::Events::Event waiting, showGame, showPowerUp, showCool, showWin, showLose,
        showTimeout, win, lose, revive, timeout;
    PowerUp ups[10];
    PowerUpManager manager;
    // The events keep plain pointers to the listeners, so each one lives in its own allocation and
    // stays put when this vector grows.
    std::vector<std::unique_ptr<Named>> listeners;
    std::vector<std::string> log;
    Engine::Random random{5};
    std::unique_ptr<Engine::Application> app;
    // Owned by the scene inside app: valid from Start() until TearDown() resets the application.
    FlowLauncher* launcher = nullptr;

    void SetUp() override {
        // A writable array, since mkdtemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/cragwatch-launcher-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The data directory is set before the first use of GameData, so that saved counts such as
        // chapterT_lost start from nothing in a folder of this test's own.
        setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);
        GameData::Clear();
        Time::SetTimeScale(1.f);
        playerName.SetValue("me");
        leaderboard.playerName = &playerName;
        leaderboard.botNames = "Ann,Bob,Cid,Dee,Eve";
        chapter.id = "chapterT";
        chapter.time = 60.f;
        chapter.goalItemCount = 4;
        current.SetValue(&chapter);
        // Addresses of the manager's pointers, so one loop can give each slot its own PowerUp.
        PowerUp** slots[] = {&manager.moreTime,  &manager.moreItem,     &manager.x2Speed,
                             &manager.radarItem, &manager.radarMonster, &manager.extraLife,
                             &manager.wallHack,  &manager.steal,        &manager.x2WinReward,
                             &manager.capacity};
        for (int i = 0; i < 10; ++i) *slots[i] = &ups[i];
        manager.moreTime->bonusValue = 20.f;
        manager.extraLife->bonusValue = 1.f;
        std::pair<Kestrune::Events::Event*, const char*> named[] = {{&waiting, "waiting"},
                                                                    {&showGame, "showGame"},
                                                                    {&showPowerUp, "showPowerUp"},
                                                                    {&showCool, "countdown"},
                                                                    {&showWin, "winPopup"},
                                                                    {&showLose, "losePopup"},
                                                                    {&showTimeout, "timeoutPopup"},
                                                                    {&win, "win"},
                                                                    {&lose, "lose"},
                                                                    {&revive, "revive"},
                                                                    {&timeout, "timeout"}};
        listeners.clear();
        log.clear();
        for (auto [e, n] : named) {
            // The events are members and outlive a repeated SetUp within one test. Without this
            // they would still hold the listeners destroyed above.
            e->RemoveAll();
            listeners.push_back(std::make_unique<Named>(&log, n));
            e->AddListener(listeners.back().get());
        }
        app = std::make_unique<Engine::Application>();
    }
    void TearDown() override {
        // The application goes first, as its launcher holds pointers to the fixture's events and
        // variables.
        app.reset();
        // The time scale is global and a lost match leaves it at 0, which would freeze the next
        // test.
        Time::SetTimeScale(1.f);
        GameData::Clear();
        unsetenv("CRAGWATCH_DATA_DIR");
        std::filesystem::remove_all(dir);
    }
    void Start(int participants) {
        // The launcher takes its roster size from the chapter, so the count is set before the
        // launcher exists.
        chapter.playerCount = participants;
        auto& o = app->Scenes().ActiveScene().CreateObject("Launcher");
        // The callback fills in the launcher's references; Initialize below relies on them and
        // comes last.
        launcher = &o.AddConfiguredComponent<FlowLauncher>([&](FlowLauncher& l) {
            l.log = &log;
            l.pools = &pools;
            l.leaderboard = &leaderboard;
            l.playerCount = &playerCount;
            l.playerConnected = &playerConnected;
            l.reviveAdsTime = &reviveAds;
            l.reviveTimeoutAdsTime = &extraAds;
            l.waitingBeganEvent = &waiting;
            l.showGamePopupEvent = &showGame;
            l.showPowerUpPopupEvent = &showPowerUp;
            l.showCoolDownEvent = &showCool;
            l.showWinPopupEvent = &showWin;
            l.showLosePopupEvent = &showLose;
            l.showTimeoutPopupEvent = &showTimeout;
            l.winEvent = &win;
            l.loseEvent = &lose;
            l.reviveEvent = &revive;
            l.timeoutEvent = &timeout;
            l.isMatchBegan = &began;
            l.isMatchEnd = &ended;
            l.currentGameMode = &current;
            l.gameTime = &gameTime;
            l.vibrate = &vibrate;
            l.powerUpManager = &manager;
            l.random = &random;
        });
        launcher->Initialize();
    }
    // At the default step 10 frames make one second, before the time scale is applied.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) app->RunFrame(dt);
    }
    // Up to the play phase with the popup closed at once.
    void Play(int participants = 1) {
        Start(participants);
        launcher->OnPowerUpPopupClosePopup();
        // Late joiners arrive at random delays, so this waits for the flag instead of a fixed
        // time. The limit of 2000 frames, 200 s, turns a stuck lobby into a failed check instead
        // of an endless loop.
        for (int i = 0; i < 2000 && !began.Value(); ++i) Frames(1);
        ASSERT_TRUE(began.Value());
        // Drops the lobby entries, so a test sees only what happened in play.
        log.clear();
    }
};
}  // namespace

TEST_F(LauncherTest, ResultsFollowTheirEventSequences) {
    // Second runs 11 frames, 1.1 s, enough for the win popup that follows the win event with a
    // delay. GoalDone only sets the flag and raises nothing by itself.
    enum Step { Collect, Dead, Throw, AskRevive, Timeout, AskExtra, GoalDone, Second, Life };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool ended;
        float timeScale;
        std::vector<std::string> events;
        int revives;
    };
    // The cases fix when a result may still change. A catch or a time-out can be undone, each once
    // on request, while a win is final: later catches and time-outs add nothing. A goal completed
    // while caught isn't lost either. Collect brings no win at that moment, but after AskRevive
    // the win follows the revive event. After a loss popup the time scale is 0; after a win it
    // stays 1.
    const Case cases[] = {
        {"win", {Collect, Second}, true, 1.f, {"win", "winPopup"}, 0},
        {"caught without a life", {Dead, Throw}, true, 0.f, {"lose", "losePopup"}, 0},
        {"caught with a life", {Life, Dead, Throw}, false, 1.f, {"lose", "revive"}, 1},
        {"revive by ad once only",
         {Dead, Throw, AskRevive, Dead, Throw, AskRevive},
         true,
         0.f,
         {"lose", "losePopup", "revive", "lose", "losePopup"},
         1},
        {"revive asked while playing", {AskRevive, AskExtra}, false, 1.f, {}, 0},
        {"time-out", {Timeout}, true, 0.f, {"lose", "timeout", "timeoutPopup"}, 0},
        {"time-out then extra time once",
         {Timeout, AskExtra, Timeout, AskExtra},
         true,
         0.f,
         {"lose", "timeout", "timeoutPopup", "revive", "lose", "timeout", "timeoutPopup"},
         0},
        {"goal completed while caught, then revived",
         {Dead, Throw, GoalDone, Collect, AskRevive, Second},
         true,
         1.f,
         {"lose", "losePopup", "revive", "win", "winPopup"},
         1},
        {"second result ignored",
         {Collect, Dead, Timeout, Collect, Second, Second},
         true,
         1.f,
         {"win", "winPopup"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first clears that state and then
        // builds its own. The TearDown of the last case is left to the framework.
        TearDown();
        SetUp();
        Play();
        for (Step s : c.steps) {
            switch (s) {
                case Collect:
                    launcher->OnCollectDone();
                    break;
                case Dead:
                    launcher->OnDead();
                    break;
                case Throw:
                    launcher->OnThrow();
                    break;
                case AskRevive:
                    launcher->OnRequestRevive();
                    break;
                case Timeout:
                    launcher->OnTimeout();
                    break;
                case AskExtra:
                    launcher->OnRequestExtraTime();
                    break;
                case GoalDone:
                    launcher->goalDone = true;
                    break;
                case Second:
                    Frames(11);
                    break;
                case Life:
                    // The power-ups aren't rebuilt by SetUp, so this life must be used up within
                    // its own case: Throw spends it, and the next case can show the lose popup
                    // again.
                    manager.extraLife->Activate();
                    break;
            }
        }
        EXPECT_EQ(ended.Value(), c.ended);
        EXPECT_FLOAT_EQ(Time::TimeScale(), c.timeScale);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(launcher->revives, c.revives);
    }
}

TEST_F(LauncherTest, ExtraLivesSaveThatManyThrowsThenTheLosePopupShows) {
    Play();
    manager.extraLife->bonusValue = 2.f;
    manager.extraLife->Activate();
    // Three catches against two lives: the first two throws revive the runner, the third finds no
    // life left and shows the popup.
    for (int i = 0; i < 3; ++i) {
        launcher->OnDead();
        launcher->OnThrow();
    }
    EXPECT_EQ(launcher->revives, 2);
    EXPECT_FALSE(manager.extraLife->Activated);
    EXPECT_EQ(log.back(), "losePopup");
    EXPECT_EQ(GameData::Get<int32_t>("chapterT_lost", 0), 3);  // every catch is a loss
}

TEST_F(LauncherTest, ExtraTimeIsThirtySecondsAndTheClockRunsOutAgain) {
    Play();
    // Play() stops as soon as the match has begun, so a frame or two may already be off the clock;
    // hence the tolerance.
    EXPECT_NEAR(gameTime.Value(), 60.f, 0.2f);
    Frames(30);  // 3 s of play
    EXPECT_NEAR(gameTime.Value(), 57.f, 0.2f);
    // Caught but not thrown: the match has ended, and 2 s of frames must leave the clock at 57.
    launcher->OnDead();
    Frames(20);  // the clock stands while the match is ended
    EXPECT_NEAR(gameTime.Value(), 57.f, 0.2f);
    // The second half needs a running match again, so the fixture is rebuilt instead of reviving
    // the runner.
    TearDown();
    SetUp();
    Play();
    // Less than one frame of 0.1 s remains, so the time-out comes from the clock itself and not
    // from a direct call to OnTimeout.
    gameTime.SetValue(0.01f);
    Frames(3);
    EXPECT_TRUE(ended.Value());
    EXPECT_EQ(log, (std::vector<std::string>{"lose", "timeout", "timeoutPopup"}));
    Frames(20);  // frozen at time scale 0
    launcher->OnRequestExtraTime();
    // Exactly 30, checked before any frame runs: the clock is set anew.
    EXPECT_FLOAT_EQ(gameTime.Value(), 30.f);
    Frames(300);  // 30 s
    // A few spare frames, because 300 steps of 0.1 s need not add up to exactly 30 in floating
    // point.
    Frames(3);
    EXPECT_TRUE(ended.Value());
    EXPECT_EQ(std::count(log.begin(), log.end(), "timeoutPopup"), 2);
}

TEST_F(LauncherTest, OneParticipantStartsOnThePopupAloneAndPowerUpsReachThePlay) {
    Start(1);
    EXPECT_EQ(log.front(), "join me");  // connected: at once
    Frames(40);                         // lobby over, popup up
    EXPECT_EQ(log, (std::vector<std::string>{"join me", "waiting", "showGame", "showPowerUp"}));
    Frames(100);  // the countdown waits for the popup however long
    EXPECT_FALSE(began.Value());
    // Activated while the popup is open, as a player would do it: its 20 s must show up on top of
    // the chapter's 60 when play begins.
    manager.moreTime->Activate();
    launcher->OnPowerUpPopupClosePopup();
    Frames(2);
    EXPECT_EQ(log.back(), "countdown");
    // The countdown takes about 5 s: 51 frames after the popup closed play hasn't begun, and after
    // 54 it has.
    Frames(49);
    EXPECT_FALSE(began.Value());
    Frames(3);
    EXPECT_TRUE(began.Value());
    EXPECT_NEAR(gameTime.Value(), 79.8f, 0.25f);  // chapter time + moreTime, 0-2 frames run
    EXPECT_EQ(log[log.size() - 1], "monsters");
}

TEST_F(LauncherTest, LateJoinersHoldTheCountdownBackAndTimeScaleZeroFreezesThem) {
    Start(5);
    // Closed straight away, so that the missing runners are all that can hold the countdown back.
    launcher->OnPowerUpPopupClosePopup();
    int connectedAtStart = playerConnected.Value();
    // At most 5 / 2 = 2 of five start connected. Were all of them present, the frozen stretch
    // below would prove nothing.
    ASSERT_LT(connectedAtStart, 5);
    // Twenty seconds of frames at scale 0 must bring nobody in and leave the lobby where it is.
    Time::SetTimeScale(0.f);
    Frames(200);  // nothing moves while frozen
    EXPECT_EQ(playerConnected.Value(), connectedAtStart);
    EXPECT_EQ(std::count(log.begin(), log.end(), "waiting"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "showGame"), 0);
    Time::SetTimeScale(1.f);
    for (int i = 0; i < 2000 && std::find(log.begin(), log.end(), "countdown") == log.end(); ++i) {
        Frames(1);
        // Only the frame that logs the countdown gets past this line, so the count of 5 is checked
        // at that very moment.
        if (std::find(log.begin(), log.end(), "countdown") == log.end()) continue;
        EXPECT_EQ(playerConnected.Value(), 5);  // the last one joined first
    }
    ASSERT_NE(std::find(log.begin(), log.end(), "countdown"), log.end());
    // rfind with position 0 matches only at the start of the entry, so this counts the "join"
    // lines, the player's own included.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.rfind("join ", 0) == 0; }),
              5);
    for (RunnerStatus* s : leaderboard.RunnerStatuses) EXPECT_NE(s->Status, Status::Connecting);
}

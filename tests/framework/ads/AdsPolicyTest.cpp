// The ads service's policy over a scripted adapter: loads and retries, the interstitial
// gates, removeAds, reloads, the main-loop queue and the rewarded request protocol.
#include <atomic>
#include <future>

#include "framework/ads/BannerSafeArea.h"
#include "tests/framework/ads/AdsFixture.h"

namespace AdsTest {
namespace {

using Events::AdsRewardedOutcome;

// With the banner switched off, the expected list also shows that a disabled format is skipped
// while the others keep their order.
TEST_F(AdsFixture, InitialisationLoadsEveryEnabledFormatInOrderOnTheMainLoop) {
    int initialized = 0;
    struct Count : Events::IEventListener<> {
        int* n;
        explicit Count(int* c) : n(c) {}
        void OnEventRaised() override { ++*n; }
    } counter(&initialized);
    adsInitialized.AddListener(&counter);
    // Must come before Make, whose first frame already calls Initialize.
    med->completeAtOnce = false;
    Make([](Ads::Ads& a) { a.banner = false; });
    ASSERT_TRUE(med->completion);
    // The network completes on its own thread: nothing may happen there.
    std::thread([&] { med->completion(); }).join();
    // The thread has been joined, so its completion has certainly been delivered; the unchanged
    // call list shows that it was only queued.
    EXPECT_EQ(med->calls, std::vector<std::string>{"Initialize"});
    EXPECT_EQ(initialized, 0);
    Frame();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(med->calls, (std::vector<std::string>{"Initialize", "Load:appopen",
                                                    "Load:interstitial", "Load:rewarded"}));
    for (auto id : med->callThreads) EXPECT_EQ(id, std::this_thread::get_id());
    // The listener lives on this test's stack while the event belongs to the fixture, so it has to
    // be unregistered before it goes away.
    adsInitialized.RemoveListener(&counter);
}

// The wait starts at 5 seconds and grows by 5 with each failure in a row, up to the ceiling. With
// a ceiling of 12, four failures wait 5, 10, 12 and 12, the third being 15 cut down to 12.
TEST_F(AdsFixture, FailedLoadsWaitLongerEachTimeUpToTheCeiling) {
    struct Case {
        float ceiling;
        // Ends in "silent" so that the last load schedules nothing more and the number of loads is
        // final. The waits hold one entry for each "e".
        std::vector<std::string> script;
        std::vector<float> waits;
    };
    const Case cases[] = {
        {30.f, {"e", "e", "e", "e", "e", "e", "e", "silent"}, {5, 10, 15, 20, 25, 30, 30}},
        {12.f, {"e", "e", "e", "e", "silent"}, {5, 10, 12, 12}},
        // A success resets the next wait to 5.
        {30.f, {"e", "e", "ok", "e", "silent"}, {5, 10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.waits));
        // The old service must be gone before its adapter is replaced, because it holds a plain
        // pointer to it.
        TearDown();
        med = std::make_unique<ScriptedMediation>();
        log.Clear();
        SetUp();
        // Scripted before Make, since the service may load as early as the frame that Make runs.
        med->loadScript["rewarded"] = c.script;
        Make([&](Ads::Ads& a) {
            a.appOpen = a.banner = a.interstitial = false;
            a.maxRewardedDelayTime = c.ceiling;
        });
        // A success is followed by a reload only after a close: ask for one.
        size_t loads = 0;
        // 2000 frames are 500 seconds, well above the 135 seconds that the longest row spends
        // waiting. The loop normally ends on the load count; the bound only stops a service that
        // gave up retrying.
        for (int i = 0; i < 2000 && loads < c.script.size(); ++i) {
            Frame();
            if (med->loadTimes.size() != loads) {
                loads = med->loadTimes.size();
                // The adapter answers inside the load call, so a ready ad here means that the
                // newest load succeeded. It is marked used, as a show would leave it, and then
                // closed, which makes the service load again.
                if (med->ready["rewarded"]) {
                    med->ready["rewarded"] = false;
                    med->OnRewardedClosed();
                }
            }
        }
        ASSERT_EQ(med->loadTimes.size(), c.script.size());
        std::vector<std::string> expected;
        for (float w : c.waits) expected.push_back("DelayLoadRewarded, " + std::to_string((int)w));
        EXPECT_EQ(Lines("DelayLoadRewarded"), expected);
        // Each retry comes after its wait (plus at most the frame that handled the failure).
        size_t wait = 0;
        for (size_t i = 1; i < med->loadTimes.size(); ++i) {
            // The load after a success follows a close, not a wait, so it has no entry and the
            // index stays put. For e, e, ok, e, silent the gaps checked are the first, second and
            // fourth, against 5, 10 and 5.
            if (c.script[i - 1] == "ok") continue;
            float gap = med->loadTimes[i] - med->loadTimes[i - 1];
            EXPECT_GE(gap, c.waits[wait]);
            // Allows three frames, 0.75 seconds, for handling the failure, for the timer and for
            // the retry to land on a frame.
            EXPECT_LE(gap, c.waits[wait] + 3 * kFrame);
            ++wait;
        }
    }
}

// Each limit is inclusive: a row that reaches it exactly passes, and its partner one level or one
// frame short is refused.
TEST_F(AdsFixture, InterstitialGatesOpenExactlyAtTheirBoundaries) {
    struct Case {
        const char* what;
        const char* interval;
        const char* intervalLevel;
        const char* min;
        int levelsEnded;
        // Counted from the reset that follows the levels. With showInterval 3, 12 frames give 3.0
        // seconds and open the gate, while 11 give 2.75 and do not.
        int framesSinceReset;  // 4 frames a second
        bool removeAds;
        bool adapterReady;
        bool expected;
    };
    const Case cases[] = {
        {"all gates open", "0", "0", "0", 0, 0, false, true, true},
        {"levels equal minLevel", "0", "0", "2", 2, 0, false, true, true},
        {"one level short of minLevel", "0", "0", "2", 1, 0, false, true, false},
        {"time equals showInterval", "3", "0", "0", 0, 12, false, true, true},
        {"a frame short of showInterval", "3", "0", "0", 0, 11, false, true, false},
        {"levels since reset equal showIntervalLevel", "0", "2", "0", 2, 0, false, true, true},
        {"one level short of showIntervalLevel", "0", "2", "0", 1, 0, false, true, false},
        {"removeAds", "0", "0", "0", 5, 20, true, true, false},
        {"adapter has none", "0", "0", "0", 5, 20, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        med = std::make_unique<ScriptedMediation>();
        SetUp();
        // After SetUp, which writes zeros to the configs and false to removeAds, and before Make,
        // so the service starts with the row's values.
        Configure(c.interval, c.intervalLevel, c.min);
        removeAds.SetValue(c.removeAds);
        Make([](Ads::Ads& a) { a.appOpen = a.banner = a.rewarded = false; });
        Drain();
        // Written after the drain, because the load made during start-up has already set it to
        // true.
        med->ready["interstitial"] = c.adapterReady;
        for (int i = 0; i < c.levelsEnded; ++i) ads->OnLevelEnded();
        // Passing false restarts the clock but keeps the levels counted so far; the
        // showIntervalLevel rows end their levels before this call and rely on it.
        ads->ResetInterstitialInterval(false);
        Frame(c.framesSinceReset);
        EXPECT_EQ(ads->IsInterstitialAvailable(), c.expected);
        ads->ShowInterstitial();
        // Calls the show even when it should be refused, to prove that ShowInterstitial applies
        // the same gates as the query and does not depend on the caller asking first.
        EXPECT_EQ(med->Count("Show:interstitial"), c.expected ? 1 : 0);
    }
}

// The 20 frozen frames are 5 real seconds, more than the 2 second interval, so a clock that ran on
// real time would open the gate. At normal scale 8 frames give exactly 2 seconds of game time.
TEST_F(AdsFixture, GameTimeFrozenAtScaleZeroDoesNotCountTowardsTheInterval) {
    Configure("2", "0", "0");
    Make([](Ads::Ads& a) { a.appOpen = a.banner = a.rewarded = false; });
    Drain();
    ads->ResetInterstitialInterval(false);
    Engine::Time::SetTimeScale(0.f);
    Frame(20);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    // The scale is set through a static function, not on the fixture, so it has to be put back.
    Engine::Time::SetTimeScale(1.f);
    Frame(8);
    EXPECT_TRUE(ads->IsInterstitialAvailable());
}

// Needs one second and one level. Closing an interstitial restarts both counts, so 8 frames
// without a level are not enough, and the next level opens the gate at once because its time has
// already passed. Closing a rewarded ad restarts only the time, so 4 frames reopen the gate with
// the level still counted.
TEST_F(AdsFixture, AClosedInterstitialNeedsNewLevelsAClosedRewardedOnlyTime) {
    Configure("1", "1", "0");
    Make([](Ads::Ads& a) { a.appOpen = a.banner = false; });
    Drain();
    ads->OnLevelEnded();
    Frame(4);
    ads->ShowInterstitial();
    ASSERT_EQ(med->Count("Show:interstitial"), 1);
    med->OnInterstitialClosed();
    Drain();
    Frame(8);
    EXPECT_FALSE(ads->IsInterstitialAvailable()) << "time passed but no level";
    ads->OnLevelEnded();
    EXPECT_TRUE(ads->IsInterstitialAvailable());

    ads->ShowRewarded({});
    med->OnRewardedClosed();
    Drain();
    EXPECT_FALSE(ads->IsInterstitialAvailable()) << "the rewarded close restarts the clock";
    Frame(4);
    EXPECT_TRUE(ads->IsInterstitialAvailable()) << "but not the level count";
}

TEST_F(AdsFixture, RemoveAdsBlocksOnlyAppOpenAndInterstitial) {
    removeAds.SetValue(true);
    Make();
    Drain();
    // All formats are made ready by hand, so a refused show can come only from removeAds and not
    // from an empty adapter.
    med->ready = {{"appopen", true}, {"interstitial", true}, {"rewarded", true}};
    Frame(8);
    ads->ShowAppOpen();
    ads->ShowInterstitial();
    ads->ShowBanner();
    ads->ShowRewarded({});
    EXPECT_EQ(med->Count("Show:appopen"), 0);
    EXPECT_EQ(med->Count("Show:interstitial"), 0);
    // At least one rather than exactly one, because a loaded banner is shown by the service
    // itself, before this explicit call.
    EXPECT_GE(med->Count("ShowBanner"), 1);
    EXPECT_EQ(med->Count("Show:rewarded"), 1);
}

TEST_F(AdsFixture, EveryCloseReloadsItsFormat) {
    struct Case {
        const char* format;
        std::function<void(ScriptedMediation&)> close;
    };
    const Case cases[] = {
        {"appopen", [](ScriptedMediation& m) { m.OnAppOpenClosed(); }},
        {"interstitial", [](ScriptedMediation& m) { m.OnInterstitialClosed(); }},
        {"rewarded", [](ScriptedMediation& m) { m.OnRewardedClosed(); }},
    };
    Make();
    Drain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::string load = std::string("Load:") + c.format;
        // Compared with a count taken just before the close, since start-up has already loaded
        // each format once.
        int before = med->Count(load);
        c.close(*med);
        EXPECT_EQ(med->Count(load), before) << "not on the network's call";
        Drain();
        EXPECT_EQ(med->Count(load), before + 1);
    }
}

TEST_F(AdsFixture, ABannerLoadClearsIsBannerShownUntilItShows) {
    // Keeps the banner load pending, which leaves time to see the value between the load request
    // and the show.
    med->loadScript["banner"] = {"silent"};
    // Starts as true so that the false expected after Make must have been written by the load.
    isBannerShown.SetValue(true);
    Make([](Ads::Ads& a) { a.appOpen = a.interstitial = a.rewarded = false; });
    Drain();
    EXPECT_FALSE(isBannerShown.Value());
    // Delivers the held answer by hand; the service then shows the banner on its own, without a
    // ShowBanner call from the test.
    med->OnBannerLoaded();
    Drain();
    EXPECT_TRUE(isBannerShown.Value());
    EXPECT_EQ(med->Count("ShowBanner"), 1);
    ads->HideBanner();
    EXPECT_TRUE(isBannerShown.Value()) << "hiding does not change it";
}

TEST_F(AdsFixture, TwoCallbacksInOneFrameAreHandledOnTwoFrames) {
    Make();
    Drain();
    // The loads during Make have already logged both of these lines, so old messages would satisfy
    // the checks below.
    log.Clear();
    std::thread([&] {
        med->OnRewardedLoaded();
        med->OnInterstitialLoaded();
    }).join();
    // Both callbacks wait in the order in which they were raised, and each frame takes one from
    // the front.
    EXPECT_EQ(ads->QueuedCount(), 2u);
    Frame();
    EXPECT_TRUE(Logged("OnRewardedLoaded"));
    EXPECT_FALSE(Logged("OnInterstitialLoaded"));
    Frame();
    EXPECT_TRUE(Logged("OnInterstitialLoaded"));
}

// The action joins a thread that itself raises a callback. If the queue kept its lock while
// running an action, that thread would block, the join would not return and the test would hang
// here.
TEST_F(AdsFixture, AQueuedActionMayEnqueueAndNetworkThreadsDoNotWaitForIt) {
    Make();
    Drain();
    bool inner = false;
    std::atomic<bool> threadDone{false};
    ads->Enqueue([&] {
        ads->Enqueue([&] { inner = true; });
        // A network thread raising while an action runs must get through.
        std::thread([&] {
            med->OnRewardedClicked();
            threadDone = true;
        }).join();
    });
    Frame();
    EXPECT_TRUE(threadDone);
    // An action queued by a running action waits for the next frame. It went in before the
    // thread's callback, so it is the first one taken then.
    EXPECT_FALSE(inner);
    Frame();
    EXPECT_TRUE(inner);
}

// The service raises the showed event even though the adapter refuses the show. The failure must
// therefore raise the closed event as well, or a listener that sets a flag on one and clears it on
// the other would stay stuck.
TEST_F(AdsFixture, AFailedInterstitialShowClearsTheOnScreenMark) {
    bool onScreen = false;
    FlagListener set(&onScreen, true), clear(&onScreen, false);
    interstitialShowed.AddListener(&set);
    interstitialClosed.AddListener(&clear);
    med->showFailure = "display failed";
    Make([](Ads::Ads& a) { a.appOpen = a.banner = a.rewarded = false; });
    Drain();
    ads->ShowInterstitial();
    EXPECT_TRUE(onScreen);
    // The failure arrives through the queue, so the flag is cleared only once the queue has been
    // handled, not inside ShowInterstitial.
    Drain();
    EXPECT_FALSE(onScreen);
    EXPECT_TRUE(Logged("OnInterstitialFailedToShow, display failed"));
    interstitialShowed.RemoveListener(&set);
    interstitialClosed.RemoveListener(&clear);
}

// An app open ad is refused both while the rewarded ad is up and right after its close has been
// handled. Eight frames, 2 seconds, later the same call goes through.
TEST_F(AdsFixture, TheResumeThatEndsAFullScreenAdShowsNoAppOpenAd) {
    Make();
    Drain();
    med->ready["appopen"] = true;
    ads->ShowRewarded({});
    ads->ShowAppOpen();  // resumed while the rewarded ad is still up
    med->OnRewardedClosed();
    Drain();
    ads->ShowAppOpen();  // the resume that the close brings
    EXPECT_EQ(med->Count("Show:appopen"), 0);
    Frame(8);  // a later return from elsewhere
    ads->ShowAppOpen();
    EXPECT_EQ(med->Count("Show:appopen"), 1);
}

TEST_F(AdsFixture, EveryRewardedRequestEndsExactlyOnce) {
    struct Case {
        const char* what;
        bool ready;
        std::string showFailure;
        // Null for rows that end without the network: either no show is attempted or the adapter
        // reports the failure itself.
        std::function<void(ScriptedMediation&)> network;
        AdsRewardedOutcome outcome;
        // One letter for each callback in order: A available, N not available, C completed, X
        // closed. "AN" is an ad that was there but failed to show, so a caller can get both
        // answers for one request.
        std::string callbacks;
    };
    const Case cases[] = {
        {"no ad ready", false, "", nullptr, AdsRewardedOutcome::NotAvailable, "N"},
        {"show fails", true, "broken", nullptr, AdsRewardedOutcome::NotAvailable, "AN"},
        {"watched to the end", true, "",
         [](ScriptedMediation& m) {
             m.OnRewardedUserEarnedReward();
             m.OnRewardedClosed();
         },
         AdsRewardedOutcome::Completed, "ACX"},
        {"closed early", true, "", [](ScriptedMediation& m) { m.OnRewardedClosed(); },
         AdsRewardedOutcome::Closed, "AX"},
        {"closed twice", true, "",
         [](ScriptedMediation& m) {
             m.OnRewardedClosed();
             m.OnRewardedClosed();
         },
         AdsRewardedOutcome::Closed, "AX"},
    };
    Make();
    Drain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each row, because the reload after an earlier close makes the ad ready again;
        // showFailure is overwritten too, so the failing row does not affect those after it.
        med->ready["rewarded"] = c.ready;
        med->showFailure = c.showFailure;
        std::string seen;
        std::vector<AdsRewardedOutcome> ends;
        Events::AdsShowRewardedData data;
        data.OnAvailable = [&] { seen += "A"; };
        data.OnNotAvailable = [&] { seen += "N"; };
        data.OnCompleted = [&] { seen += "C"; };
        data.OnClosed = [&] { seen += "X"; };
        data.OnEnded = [&](AdsRewardedOutcome o) { ends.push_back(o); };
        ads->ShowRewarded(data);
        if (c.network) c.network(*med);
        Drain();
        EXPECT_EQ(seen, c.callbacks);
        // The size is asserted first, both to catch a second ending and to make reading ends[0]
        // valid.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], c.outcome);
        ads->adsShowRewardedData.reset();  // the lambdas refer to this iteration
    }
}

// The first show uses up the only ad, so the second request finds none and ends without reaching
// the screen. The first must end before the second, and the close that arrives afterwards must add
// no third entry.
TEST_F(AdsFixture, ARequestReplacedWhileOnScreenStillEndsOnce) {
    Make();
    Drain();
    med->ready["rewarded"] = true;
    std::vector<std::string> ends;
    Events::AdsShowRewardedData first, second;
    first.OnEnded = [&](AdsRewardedOutcome) { ends.push_back("first"); };
    second.OnEnded = [&](AdsRewardedOutcome) { ends.push_back("second"); };
    ads->ShowRewarded(first);
    ads->ShowRewarded(second);  // nothing ready any more
    med->OnRewardedClosed();
    Drain();
    EXPECT_EQ(ends, (std::vector<std::string>{"first", "second"}));
}

// A distinct unit and revenue for each format would reveal a swapped, lost or reordered
// impression. The six decimals in the expected text come from std::to_string.
TEST_F(AdsFixture, PaidImpressionsOfEveryFormatReachTheAdapterOnTheMainLoop) {
    Make();
    Drain();
    std::thread([&] {
        med->OnAppOpenAdPaid("a", 1, "n", "p", "f");
        med->OnBannerAdPaid("b", 2, "n", "p", "f");
        med->OnInterstitialAdPaid("i", 3, "n", "p", "f");
        med->OnRewardedAdPaid("r", 4, "n", "p", "f");
    }).join();
    EXPECT_TRUE(med->paid.empty());
    Drain();
    EXPECT_EQ(med->paid,
              (std::vector<std::string>{"a=1.000000", "b=2.000000", "i=3.000000", "r=4.000000"}));
}

// The room a screen keeps above the banner: the safe area, with its bottom raised over the
// strip the banner covers; never upside down when the banner is taller than the room.
TEST(BannerSafeArea, TheSafeAreaLessTheBannersStrip) {
    // Rects are x, y, width, height with y measured from the bottom. For {40, 30, 1200, 650} and a
    // 90 high banner the bottom rises from 30 to 90 while the top stays at 680, which leaves 590.
    // An inset of 120 already clears that banner and is unchanged, and a 900 high banner is held
    // at the top edge, 720, giving height 0.
    struct Case {
        const char* what;
        Engine::Rect safe;
        float banner;
        Engine::Rect kept;
    };
    const Case cases[] = {
        {"no banner", {0, 0, 1280, 720}, 0, {0, 0, 1280, 720}},
        {"a banner", {0, 0, 1280, 720}, 90, {0, 90, 1280, 630}},
        {"a notch inset taller than the banner", {40, 120, 1200, 560}, 90, {40, 120, 1200, 560}},
        {"a banner over a small inset", {40, 30, 1200, 650}, 90, {40, 90, 1200, 590}},
        {"a banner taller than the room", {0, 0, 1280, 720}, 900, {0, 720, 1280, 0}},
    };
    for (const Case& c : cases) {
        Engine::Rect r = Kestrune::Ads::BannerSafeArea::Area(c.safe, c.banner);
        // Comparing both corners fixes the position as well as the size.
        EXPECT_EQ(r.Min(), c.kept.Min()) << c.what;
        EXPECT_EQ(r.Max(), c.kept.Max()) << c.what;
    }
}

}  // namespace
}  // namespace AdsTest

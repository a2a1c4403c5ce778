// The adapters: the network adapter's banner positions and paid record, the simulated
// adapters' loads and flows, and EditorAds driving the simulated rewarded ad.
#include "framework/ads/MaxMediation.h"
#include "framework/ads/MockAdScreens.h"
#include "framework/ads/SimulatedMediation.h"
#include "tests/framework/ads/AdsFixture.h"

namespace AdsTest {
namespace {

using Ads::SdkBannerPosition;

// Drives the ad adapters without any server. The first tests call adapters directly and check
// position mapping, the contents of paid records and the order of events; the later ones put the
// simulated editor adapter under the real ad service and step frames. Records collects what the
// adapters raise on the shared paid event. Where a service is built on a local adapter, the test
// tears the service down before that adapter goes out of scope.
struct Records : Events::IEventListener<Events::DictionaryData> {
    std::vector<Events::DictionaryData> seen;
    void OnEventRaised(const Events::DictionaryData& d) override { seen.push_back(d); }
};

TEST(MaxMediationPositions, EveryPositionMapsToTheSdkTableAndStrayValuesToBottomCentre) {
    struct Case {
        int position;
        int sdk;
    };
    // Plain integers pin the numeric values on both sides, so reordering either enum fails the
    // test. Position 0 gives 1 and position 4 gives 6, while -1 and 42, outside the table, both
    // give 7, the same as position 1.
    const Case cases[] = {{0, 1}, {1, 7}, {2, 0}, {3, 2},  {4, 6},
                          {5, 8}, {6, 3}, {7, 7}, {-1, 7}, {42, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        auto p = static_cast<BannerPosition>(c.position);
        EXPECT_EQ(static_cast<int>(Ads::MaxMediation::ToSdkPosition(p)), c.sdk);
    }
}

TEST(PaidImpression, TheRecordHasSevenEntriesInOrderInDollarsNamedByItsAdapter) {
    Events::DictionaryEvent paid;
    // Both adapters raise the same event, so the records arrive in call order: index 0 from the
    // network adapter, index 1 from the editor one.
    Records records;
    paid.AddListener(&records);
    Ads::MaxMediation network;
    network.analyticsAdPaidEvent = &paid;
    Ads::EditorMediation editor;
    editor.analyticsAdPaidEvent = &paid;
    network.OnAdPaid("unit-1", 0.25, "net", "home", "REWARDED");
    editor.OnAdPaid("rewarded", 1234, "editor", "placement", "adFormat");
    ASSERT_EQ(records.seen.size(), 2u);
    const char* mediations[] = {"max_mediation", "editor_mediation"};
    for (size_t i = 0; i < 2; ++i) {
        const auto& d = records.seen[i];
        std::vector<std::string> keys;
        for (auto& [k, v] : d) keys.push_back(k);
        // Comparing whole vectors checks the order of the entries as well as their names; a
        // missing or extra key fails too.
        EXPECT_EQ(keys, (std::vector<std::string>{"mediation", "revenue", "currency", "network",
                                                  "placement", "unit", "adFormat"}));
        EXPECT_EQ(std::any_cast<std::string>(d.At("mediation")), mediations[i]);
        EXPECT_EQ(std::any_cast<std::string>(d.At("currency")), "USD");
    }
    // The amount, unit and format reach the record exactly as passed in: 0.25 stays 0.25 and the
    // format keeps its capitals.
    EXPECT_DOUBLE_EQ(std::any_cast<double>(records.seen[0].At("revenue")), 0.25);
    EXPECT_EQ(std::any_cast<std::string>(records.seen[0].At("unit")), "unit-1");
    EXPECT_EQ(std::any_cast<std::string>(records.seen[0].At("adFormat")), "REWARDED");
}

TEST(DummyMediationFlow, ARewardedAdCompletesInsideTheShowCall) {
    Ads::DummyMediation m;
    std::vector<std::string> seen;
    m.OnRewardedShow.Add([&] { seen.push_back("show"); });
    m.OnRewardedUserEarnedReward.Add([&] { seen.push_back("reward"); });
    m.OnRewardedAdPaid.Add(
        [&](std::string unit, double revenue, std::string, std::string, std::string) {
            // Joins unit and whole revenue, so "rewarded" with 1234 is noted as "rewarded1234" and
            // its place among the other events can be compared.
            seen.push_back(unit + std::to_string((int)revenue));
        });
    m.OnRewardedClosed.Add([&] { seen.push_back("closed"); });
    // Neither the load nor the show needs a frame: the ad is available as soon as this returns,
    // and one show uses it up.
    m.LoadRewarded();
    EXPECT_TRUE(m.IsRewardedAvailable());
    m.ShowRewarded();
    EXPECT_EQ(seen, (std::vector<std::string>{"show", "reward", "rewarded1234", "closed"}));
    EXPECT_FALSE(m.IsRewardedAvailable());
}

TEST_F(AdsFixture, EditorMediationThatNeverFillsGrowsTheRetryToItsCeiling) {
    struct Case {
        float probability;
        bool available;
    };
    const Case cases[] = {{0.f, false}, {1.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probability);
        // gtest has already called SetUp, so that service is taken down first and the log emptied,
        // keeping one case's lines out of the next.
        TearDown();
        log.Clear();
        SetUp();
        Ads::EditorMediation editor;
        editor.interstitialLoadSuccessProbability = c.probability;
        editor.rewardedLoadSuccessProbability = c.probability;
        // A ceiling of 10 is low enough for the growing delay, which starts at 5, to reach it
        // within the frames run below.
        Make([](Ads::Ads& a) { a.maxInterstitialDelayTime = a.maxRewardedDelayTime = 10.f; },
             &editor);
        Frame(4 * 40);
        EXPECT_EQ(ads->IsRewardedAvailable(), c.available);
        EXPECT_EQ(editor.IsInterstitialAvailable(), c.available);
        if (c.available) {
            EXPECT_TRUE(Lines("DelayLoadRewarded").empty());
        } else {
            auto lines = Lines("DelayLoadRewarded");
            // At least three lines are needed to see the first delay, the growth and a retry held
            // at the ceiling.
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[0], "DelayLoadRewarded, 5");
            EXPECT_EQ(lines.back(), "DelayLoadRewarded, 10");
            EXPECT_TRUE(Logged("OnRewardedFailedToLoad, rewarded interstitial load failed"));
            EXPECT_TRUE(Logged("OnInterstitialFailedToLoad, editor interstitial load failed"));
        }
        TearDown();  // the service goes before the adapter it listens to
        // Leaves a live fixture for the next pass, or for gtest's TearDown after the last one.
        SetUp();
    }
}

TEST_F(AdsFixture, EditorAdsStaysAndTurnsTheMockButtonsIntoRewardAndClose) {
    Ads::EditorMediation editor;
    Make(nullptr, &editor);
    // Lets the work started by Make settle before the driver object joins in.
    Drain();
    Ads::EditorAds* driver = nullptr;
    Engine::ObjectTemplate t("editorAds", [&](Engine::SceneObject& root) {
        auto& e = root.AddComponent<Ads::EditorAds>();
        e.initOnStart = true;
        e.mediation = &editor;
        driver = &e;
    });
    Engine::Instantiate(t);
    // A reference that can be asked whether the component still exists, which the raw driver
    // pointer cannot tell; the check after two frames shows that the object did not remove itself.
    Engine::Ref<Ads::EditorAds> alive(driver);
    Frame(2);  // initialised
    ASSERT_TRUE(alive.Get());

    struct Case {
        bool complete;
        Events::AdsRewardedOutcome outcome;
    };
    const Case cases[] = {{true, Events::AdsRewardedOutcome::Completed},
                          {false, Events::AdsRewardedOutcome::Closed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        std::vector<Events::AdsRewardedOutcome> ends;
        bool rewarded = false;
        Events::AdsShowRewardedData data;
        data.OnCompleted = [&] { rewarded = true; };
        data.OnEnded = [&](Events::AdsRewardedOutcome o) { ends.push_back(o); };
        // On the second pass this also shows that a new ad was loaded after the first one closed.
        ASSERT_TRUE(ads->IsRewardedAvailable());
        ads->ShowRewarded(data);
        // What the mock screen's buttons raise.
        if (c.complete) driver->OnCompleteReward();
        // Closing happens in both cases; only a reward raised before it turns the outcome from
        // Closed into Completed.
        driver->OnCloseReward();
        Drain();
        EXPECT_EQ(rewarded, c.complete);
        EXPECT_EQ(ends, std::vector<Events::AdsRewardedOutcome>{c.outcome});
        // The request's callbacks refer to rewarded and ends, so it is dropped before this pass's
        // locals disappear.
        ads->adsShowRewardedData.reset();
    }
    TearDown();  // the service goes before the adapter it listens to
}

}  // namespace
}  // namespace AdsTest

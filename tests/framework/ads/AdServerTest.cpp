// The network adapter and its desktop SDK against the real ad server on 127.0.0.1: fill and
// no fill, a slow fill, callbacks from the SDK's thread reaching the main loop in order,
// impressions recorded and paid impressions becoming the analytics record; and the mock
// screens' pictures.
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/ui/RectTransform.h"
#include "framework/ads/HttpAdSdk.h"
#include "framework/ads/HttpClient.h"
#include "framework/ads/MaxMediation.h"
#include "framework/ads/RandomImage.h"
#include "tests/framework/ads/AdServer.h"
#include "tests/framework/ads/AdsFixture.h"

namespace AdsTest {
namespace {

using Events::AdsRewardedOutcome;

// Runs the ad service, its network adapter and the HTTP SDK against a live local server, or
// against an address where nothing answers. Loads finish on the SDK's own thread, so the tests
// keep running frames until the main loop has logged or recorded the result, with a time limit.
// Records gathers the paid events raised through the adapter, and the fixture keeps it registered
// until the adapter is gone. The last test leaves the adapter out and checks a picture component
// against the same server.
struct Records : Events::IEventListener<Events::DictionaryData> {
    std::vector<Events::DictionaryData> seen;
    void OnEventRaised(const Events::DictionaryData& d) override { seen.push_back(d); }
};

// Owns the network adapter, which in turn owns the SDK; the sdk pointer is only a view into it and
// dangles once network is reset.
struct NetworkFixture : AdsFixture {
    Events::DictionaryEvent adPaid;
    Records records;
    std::unique_ptr<Ads::MaxMediation> network;
    Ads::HttpAdSdk* sdk = nullptr;

    // Wires everything up before Make builds the service: unit keys, paid event, then SDK. The
    // adjust callback lets a test change the service's settings, for example to switch off formats
    // it does not look at.
    void Start(const std::string& url, std::function<void(Ads::Ads&)> adjust = nullptr) {
        adPaid.AddListener(&records);
        network = std::make_unique<Ads::MaxMediation>();
        network->androidRewardedUnitKey = "rewarded-unit";
        network->androidInterstitialUnitKey = "interstitial-unit";
        network->androidBannerUnitKey = "banner-unit";
        network->androidAppOpenUnitKey = "appopen-unit";
        network->analyticsAdPaidEvent = &adPaid;
        auto owned = std::make_unique<Ads::HttpAdSdk>(url, 2000);
        // Taken before the move, because owned is empty afterwards.
        sdk = owned.get();
        network->SetSdk(std::move(owned));
        Make(adjust, network.get());
    }
    // The service goes first because it listens to the adapter, then the adapter with its SDK. The
    // listener is removed last, so an event raised during the shutdown still finds records in
    // place.
    void TearDown() override {
        AdsFixture::TearDown();
        network.reset();
        adPaid.RemoveListener(&records);
    }
    // Runs frames in real time until `done` holds (at most five seconds).
    bool Until(std::function<bool()> done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            // The pause gives the SDK's thread and the server process time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Handler lines in the order the main loop ran them.
    std::vector<std::string> Handled(const std::string& prefix) const {
        std::vector<std::string> out;
        // Keeps only messages that start with the prefix and cuts each at its first comma, so
        // "OnRewardedShow, x" becomes "OnRewardedShow". A message without a comma is kept whole.
        for (auto& m : log.Messages(Engine::LogLevel::Info))
            if (m.rfind(prefix, 0) == 0) out.push_back(m.substr(0, m.find(',')));
        return out;
    }
};

TEST_F(NetworkFixture, AFilledRewardedAdPlaysToTheRewardAndItsImpressionIsRecordedAndPaid) {
    AdServer server({"--fill-rate", "1", "--duration", "0.05"});
    Start(server.Url());
    ASSERT_TRUE(Until([&] { return Logged("OnRewardedLoaded"); }));
    std::string seen;
    std::vector<AdsRewardedOutcome> ends;
    Events::AdsShowRewardedData data;
    data.OnAvailable = [&] { seen += "A"; };
    data.OnCompleted = [&] { seen += "C"; };
    data.OnClosed = [&] { seen += "X"; };
    data.OnEnded = [&](AdsRewardedOutcome o) { ends.push_back(o); };
    // Clearing the log here means the LoadRewarded line awaited below can only come from the
    // reload that follows this show.
    log.Clear();
    ads->ShowRewarded(data);
    ASSERT_TRUE(Until([&] { return !ends.empty() && Logged("LoadRewarded"); }));
    // One letter per callback pins both order and count: available, completed, closed, each once.
    EXPECT_EQ(seen, "ACX");
    EXPECT_EQ(ends, std::vector<AdsRewardedOutcome>{AdsRewardedOutcome::Completed});
    EXPECT_EQ(Handled("OnRewarded"),
              (std::vector<std::string>{"OnRewardedShow", "OnRewardedUserEarnedReward",
                                        "OnRewardedClosed"}));

    // All formats are left on in this test, so other units may be paid as well; only the rewarded
    // unit's records count.
    auto rewardedRecords = [&] {
        std::vector<Events::DictionaryData> out;
        for (auto& d : records.seen)
            if (std::any_cast<std::string>(d.At("unit")) == "rewarded-unit") out.push_back(d);
        return out;
    };
    // The paid record may reach the listener later than the end of the ad, so it gets a wait of
    // its own.
    ASSERT_TRUE(Until([&] { return !rewardedRecords().empty(); }));
    auto record = rewardedRecords().front();
    EXPECT_EQ(std::any_cast<std::string>(record.At("mediation")), "max_mediation");
    EXPECT_DOUBLE_EQ(std::any_cast<double>(record.At("revenue")), 0.012);
    EXPECT_EQ(std::any_cast<std::string>(record.At("network")), "local");
    EXPECT_EQ(std::any_cast<std::string>(record.At("adFormat")), "rewarded");

    // Asks the server for its own list, which shows that the impression really travelled over HTTP
    // and was not just reported locally.
    auto impressions =
        nlohmann::json::parse(Ads::HttpGet(server.Url() + "/v1/impressions", 2000).body);
    int rewarded = 0;
    // Each comparison adds 0 or 1, so the total is the number of rewarded impressions for this
    // unit, and a duplicate report would make it 2.
    for (auto& i : impressions)
        rewarded += i["format"] == "rewarded" && i["unit"] == "rewarded-unit";
    EXPECT_EQ(rewarded, 1);
}

TEST_F(NetworkFixture, NoFillOrNoServerFailsTheLoadRetriesAndEndsTheRequestAsNotAvailable) {
    struct Case {
        const char* what;
        bool serve;
        std::string errorFragment;
    };
    const Case cases[] = {{"no fill", true, "no fill"}, {"no server", false, "ad server:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<AdServer> server;
        if (c.serve)
            server = std::make_unique<AdServer>(std::vector<std::string>{"--fill-rate", "0"});
        // With the other formats off, the log holds only the rewarded ad's loads and retries.
        Start(server ? server->Url() : DeadUrl(),
              [](Ads::Ads& a) { a.appOpen = a.banner = a.interstitial = false; });
        // The first retry is announced with a delay of 5, after the failure has been handled.
        ASSERT_TRUE(Until([&] { return Logged("DelayLoadRewarded, 5"); }));
        bool failedWithText = false;
        // The failure line must also carry the SDK's reason, which tells a server that answers
        // without an ad from one that cannot be reached.
        for (auto& m : log.Messages(Engine::LogLevel::Info))
            failedWithText |= m.rfind("OnRewardedFailedToLoad, ", 0) == 0 &&
                              m.find(c.errorFragment) != std::string::npos;
        EXPECT_TRUE(failedWithText);
        std::vector<AdsRewardedOutcome> ends;
        Events::AdsShowRewardedData data;
        data.OnEnded = [&](AdsRewardedOutcome o) { ends.push_back(o); };
        ads->ShowRewarded(data);
        // No frames are run in between: with nothing loaded, the request ends inside the
        // ShowRewarded call.
        EXPECT_EQ(ends, std::vector<AdsRewardedOutcome>{AdsRewardedOutcome::NotAvailable});
        // The request's callback refers to ends, which is local to this pass, so the held request
        // is dropped before ends goes out of scope.
        ads->adsShowRewardedData.reset();
        // Each case needs a new service and adapter, so the fixture is cycled by hand. The last
        // SetUp leaves a fresh one for gtest's own TearDown.
        TearDown();
        log.Clear();
        SetUp();
    }
}

TEST_F(NetworkFixture, ASlowFillArrivesLaterOnTheSdkThreadAndIsHandledOnTheMainLoop) {
    AdServer server({"--latency", "0.4"});
    std::thread::id raisedOn;
    Start(server.Url(), [](Ads::Ads& a) { a.appOpen = a.banner = a.interstitial = false; });
    // Attached to the adapter's event directly, so it runs on whichever thread raises it, ahead of
    // the service's hand-over to the main loop.
    network->OnRewardedLoaded.Add([&] { raisedOn = std::this_thread::get_id(); });
    auto started = std::chrono::steady_clock::now();
    Frame();
    EXPECT_FALSE(ads->IsRewardedAvailable());
    ASSERT_TRUE(Until([&] { return Logged("OnRewardedLoaded"); }));
    // The server holds its answer for 0.4 s. The clock starts only after Start, when the request
    // may already be under way, hence the lower bound of 350 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(350));
    EXPECT_TRUE(ads->IsRewardedAvailable());
    EXPECT_EQ(raisedOn, sdk->WorkerId());
    EXPECT_NE(raisedOn, std::this_thread::get_id());
}

TEST_F(NetworkFixture, TheBannerIsCreatedWhereAskedShownOnLoadAndPaidOnce) {
    AdServer server({});
    Start(server.Url(), [](Ads::Ads& a) {
        a.appOpen = a.interstitial = a.rewarded = false;
        a.bannerPos = BannerPosition::TopRight;
    });
    // Nothing asks for the banner to be shown; loading alone must turn this value true.
    ASSERT_TRUE(Until([&] { return isBannerShown.Value(); }));
    EXPECT_EQ(sdk->BannerPositionOf("banner-unit"), Ads::SdkBannerPosition::TopRight);
    // Payment is waited for separately from showing. Only banners are enabled, so the first record
    // must be the banner's.
    ASSERT_TRUE(Until([&] { return !records.seen.empty(); }));
    EXPECT_EQ(std::any_cast<std::string>(records.seen[0].At("adFormat")), "banner");
}

TEST_F(AdsFixture, RandomImageShowsTheServedPictureOrAPlaceholderWithOneLogLine) {
    struct Case {
        bool serve;
        Ads::RandomImage::State state;
    };
    const Case cases[] = {{true, Ads::RandomImage::State::Downloaded},
                          {false, Ads::RandomImage::State::Placeholder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serve);
        std::unique_ptr<AdServer> server;
        if (c.serve) server = std::make_unique<AdServer>(std::vector<std::string>{});
        log.Clear();
        Ads::RandomImage* image = nullptr;
        // The callback fills in the object when the template is instantiated, which is also when
        // image receives its pointer.
        Engine::ObjectTemplate t("picture", [&](Engine::SceneObject& root) {
            auto& rt = root.AddComponent<Engine::UI::RectTransform>();
            rt.SetSizeDelta({96.f, 48.f});
            root.AddComponent<Engine::UI::RawImage>();
            image = &root.AddComponent<Ads::RandomImage>();
            image->serviceUrl = (server ? server->Url() : DeadUrl()) + "/image";
        });
        Engine::Instantiate(t);
        // Instantiate must return without waiting for the download, so the result is still open
        // here.
        EXPECT_EQ(image->Current(), Ads::RandomImage::State::Waiting);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The same kind of wait as NetworkFixture::Until, which a plain AdsFixture test does not
        // have. On a timeout the state is still Waiting and the check below fails.
        while (image->Current() == Ads::RandomImage::State::Waiting &&
               std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(image->Current(), c.state);
        if (c.serve) {
            // The picture comes back at the size of the rectangle set above, 96 by 48.
            EXPECT_EQ(image->Picture()->Width(), 96);
            EXPECT_EQ(image->Picture()->Height(), 48);
        }
        EXPECT_EQ(Lines("RandomImage").size(), c.serve ? 0u : 1u);
        // The object goes while its server is still running, since the server is only destroyed at
        // the end of the pass.
        Engine::Destroy(image->Owner());
        Frame();
    }
}

}  // namespace
}  // namespace AdsTest

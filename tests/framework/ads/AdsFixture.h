// A scripted adapter and a service wired to it, for the ads tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "framework/ads/Ads.h"

namespace AdsTest {

using namespace Kestrune;
using Kestrune::Ads::BannerPosition;

// Answers every load at once with the next scripted result ("ok" or an error text; "" once
// the script runs out means "ok"); records every call and the thread it came from.
class ScriptedMediation : public Ads::AbstractMediation {
public:
    // Keyed by "banner" or one of the ready formats; each load takes the front entry. Besides "ok"
    // and error texts, "silent" is understood: the load is recorded and no callback follows, which
    // keeps it pending. With {"e", "silent"} the first load fails with "e", the second never
    // answers and a third succeeds.
    std::map<std::string, std::vector<std::string>> loadScript;  // format -> results
    // Banner has no entry, since nothing asks whether one is available. The three queries use
    // at(), which throws on a missing key, so a test that replaces the whole map must supply all
    // three formats.
    std::map<std::string, bool> ready{
        {"appopen", false}, {"interstitial", false}, {"rewarded", false}};
    std::vector<std::string> calls;
    std::vector<float> loadTimes;  // realtime of every LoadRewarded
    std::vector<std::thread::id> callThreads;
    // Filled only when completeAtOnce is false; the test then calls it when, and on whichever
    // thread, it wants the initialisation to finish.
    std::function<void()> completion;
    bool completeAtOnce = true;
    std::string showFailure;  // set: every show fails with it

    void Initialize(std::function<void()> onCompleted) override {
        Record("Initialize");
        if (completeAtOnce)
            onCompleted();
        else
            completion = std::move(onCompleted);
    }
    void OnApplicationPaused(bool) override {}
    std::vector<std::string> paid;
    void OnAdPaid(const std::string& unit, double revenue, const std::string&, const std::string&,
                  const std::string&) override {
        paid.push_back(unit + "=" + std::to_string(revenue));
    }

    bool IsAppOpenAvailable() const override { return ready.at("appopen"); }
    void LoadAppOpen() override { Load("appopen", OnAppOpenLoaded, OnAppOpenFailedToLoad); }
    void ShowAppOpen() override { Show("appopen", OnAppOpenShow, OnAppOpenFailedToShow); }
    void LoadBanner(BannerPosition) override {
        Load("banner", OnBannerLoaded, OnBannerFailedToLoad);
    }
    void ShowBanner() override { Record("ShowBanner"); }
    void HideBanner() override { Record("HideBanner"); }
    bool IsInterstitialAvailable() const override { return ready.at("interstitial"); }
    void LoadInterstitial() override {
        Load("interstitial", OnInterstitialLoaded, OnInterstitialFailedToLoad);
    }
    void ShowInterstitial() override {
        Show("interstitial", OnInterstitialShow, OnInterstitialFailedToShow);
    }
    bool IsRewardedAvailable() const override { return ready.at("rewarded"); }
    void LoadRewarded() override {
        loadTimes.push_back(Engine::Time::Realtime());
        Load("rewarded", OnRewardedLoaded, OnRewardedFailedToLoad);
    }
    void ShowRewarded() override { Show("rewarded", OnRewardedShow, OnRewardedFailedToShow); }

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

private:
    // Both vectors grow together, so callThreads[i] is the thread that made calls[i].
    void Record(const std::string& c) {
        calls.push_back(c);
        callThreads.push_back(std::this_thread::get_id());
    }
    // Answers before returning, so the service's handler runs inside its own load call. The events
    // come in by reference, so whatever is subscribed at the moment of the answer is what gets
    // raised.
    void Load(const std::string& format, Ads::PlainEvent& loaded, Ads::ErrorEvent& failed) {
        Record("Load:" + format);
        auto& script = loadScript[format];
        std::string result = "ok";
        if (!script.empty()) {
            result = script.front();
            script.erase(script.begin());
        }
        if (result == "ok") {
            // Set before the callback, so a handler that asks for availability already sees the
            // ad. The count check keeps banner from gaining an entry.
            if (ready.count(format)) ready[format] = true;
            loaded();
        } else if (result != "silent") {
            failed(result);
        }
    }
    // Does not look at ready: whether a show is allowed is the service's decision, and a recorded
    // "Show:" means that it let the request through. A scripted failure returns early and leaves
    // the ad ready; a success uses it up, so the next one needs another load.
    void Show(const std::string& format, Ads::PlainEvent& shown, Ads::ErrorEvent& failed) {
        Record("Show:" + format);
        if (!showFailure.empty()) {
            failed(showFailure);
            return;
        }
        ready[format] = false;
        shown();
    }
};

// Holds a flag the way a screen does: set on one event, cleared on another.
struct FlagListener : Events::IEventListener<> {
    bool* flag;
    bool value;
    FlagListener(bool* f, bool v) : flag(f), value(v) {}
    void OnEventRaised() override { *flag = value; }
};

struct AdsFixture : ::testing::Test {
    // A quarter second is exact in binary floating point, so sums of frames do not drift: 12
    // frames are exactly 3 seconds, and tests can sit right on a time boundary.
    static constexpr float kFrame = 0.25f;

    // Assets outlive the application, as registry assets do.
    Core::Ticker ticker;
    // The service gets only a raw pointer to this adapter, so a test that swaps it must call
    // TearDown first.
    std::unique_ptr<ScriptedMediation> med = std::make_unique<ScriptedMediation>();
    Events::Event adsInitialized, rewardedShowed, rewardedClosed, rewardedChanged,
        interstitialShowed, interstitialClosed, bannerShowed, bannerHid, appOpenShowed,
        appOpenClosed;
    Variables::BooleanVariable removeAds, isBannerShown;
    RemoteConfig::Config showInterval, showIntervalLevel, minLevel;
    Engine::LogCapture log;
    std::unique_ptr<Engine::Application> app;
    // Points into the scene that Make built. TearDown does not clear it, so use it only between
    // Make and the next TearDown.
    Ads::Ads* ads = nullptr;

    // Tests with a table of cases call TearDown and SetUp again for each row. Configs and
    // variables return to their defaults here, so a row's own values must be set afterwards; the
    // adapter, its script and the log are left as they are.
    void SetUp() override {
        Configure("0", "0", "0");
        removeAds.SetValue(false);
        isBannerShown.SetValue(false);
        app = std::make_unique<Engine::Application>();
    }
    void TearDown() override { app.reset(); }

    void Configure(const std::string& interval, const std::string& intervalLevel,
                   const std::string& min) {
        showInterval.defaultValue = interval;
        showIntervalLevel.defaultValue = intervalLevel;
        minLevel.defaultValue = min;
        for (auto* c : {&showInterval, &showIntervalLevel, &minLevel}) c->OnAfterDeserialize();
    }

    // Builds the service (fields set before it enables), `adjust` may change them; runs the
    // first frame, where it initialises.
    Ads::Ads& Make(std::function<void(Ads::Ads&)> adjust = nullptr,
                   Ads::AbstractMediation* adapter = nullptr) {
        // The builder captures locals by reference, which works because it has run by the time
        // Instantiate returns; ads is dereferenced at the end of this method.
        Engine::ObjectTemplate t("ads", [&](Engine::SceneObject& root) {
            auto& a = root.AddComponent<Ads::Ads>();
            a.ticker = &ticker;
            a.tick = true;
            a.initOnStart = true;
            a.deviceMediation = adapter ? adapter : med.get();
            a.adsInitializedEvent = &adsInitialized;
            a.removeAds = &removeAds;
            a.rewardedShowedEvent = &rewardedShowed;
            a.rewardedClosedEvent = &rewardedClosed;
            a.rewardedChangedEvent = &rewardedChanged;
            a.showInterval = &showInterval;
            a.showIntervalLevel = &showIntervalLevel;
            a.minLevel = &minLevel;
            a.interstitialShowedEvent = &interstitialShowed;
            a.interstitialClosedEvent = &interstitialClosed;
            a.isBannerShown = &isBannerShown;
            a.bannerShowedEvent = &bannerShowed;
            a.bannerHidEvent = &bannerHid;
            a.appOpenShowedEvent = &appOpenShowed;
            a.appOpenClosedEvent = &appOpenClosed;
            // Runs after the default wiring, so whatever it changes wins.
            if (adjust) adjust(a);
            ads = &a;
        });
        Engine::Instantiate(t);
        Frame();
        return *ads;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) app->RunFrame(kFrame);
    }
    // Runs frames until the queue is empty (each frame handles at most one callback).
    void Drain() {
        // The limit of 200 frames, 50 simulated seconds, turns a queue that keeps refilling into a
        // failure instead of a hang. The assertion leaves only Drain, so the calling test carries
        // on after it.
        for (int i = 0; i < 200 && ads->QueuedCount() > 0; ++i) Frame();
        ASSERT_EQ(ads->QueuedCount(), 0u);
    }
    // Needs the whole line to match, at Info level; Lines matches only the beginning.
    bool Logged(const std::string& line) const {
        for (auto& m : log.Messages(Engine::LogLevel::Info))
            if (m == line) return true;
        return false;
    }
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        for (auto& m : log.Messages(Engine::LogLevel::Info))
            if (m.rfind(prefix, 0) == 0) out.push_back(m);
        return out;
    }
};

}  // namespace AdsTest

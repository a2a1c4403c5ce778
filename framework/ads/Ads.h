// Ads: the one ads service. It keeps every enabled format loaded through its mediation
// adapter (retrying with a growing delay), decides whether an interstitial may show, runs the
// rewarded-ad request protocol for the screens, and moves every adapter callback onto the
// main loop: callbacks from any thread are queued under one lock and the tick runs at most
// one of them per frame (event queue pattern).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/AbstractMediation.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/remoteconfig/Config.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Ads {

class Ads : public Core::BaseMono, public Events::IEventListener<Events::AdsShowRewardedData> {
public:
    // Authored, in declaration order.
    AbstractMediation* deviceMediation = nullptr;
    Events::Event* adsInitializedEvent = nullptr;
    Variables::BooleanVariable* removeAds = nullptr;
    bool rewarded = true;
    float maxRewardedDelayTime = 30.f;
    Events::Event* rewardedShowedEvent = nullptr;
    Events::Event* rewardedClosedEvent = nullptr;
    Events::Event* rewardedChangedEvent = nullptr;
    bool interstitial = true;
    float maxInterstitialDelayTime = 30.f;
    RemoteConfig::Config* showInterval = nullptr;
    RemoteConfig::Config* showIntervalLevel = nullptr;
    RemoteConfig::Config* minLevel = nullptr;
    Events::Event* interstitialShowedEvent = nullptr;
    Events::Event* interstitialClosedEvent = nullptr;
    bool banner = true;
    float maxBannerDelayTime = 30.f;
    BannerPosition bannerPos = BannerPosition::Bottom;
    Variables::BooleanVariable* isBannerShown = nullptr;
    Events::Event* bannerShowedEvent = nullptr;
    Events::Event* bannerHidEvent = nullptr;
    bool appOpen = true;
    float maxAppOpenDelayTime = 30.f;
    Events::Event* appOpenShowedEvent = nullptr;
    Events::Event* appOpenClosedEvent = nullptr;
    // The screens' rewarded requests (an authored response cannot carry the record, so the
    // service listens to the event itself while enabled).
    Events::AdsShowRewardedEvent* showRewardedEvent = nullptr;
    // A resume this soon (real seconds) after a full-screen ad ended is the end of that ad,
    // not a return from elsewhere: it shows no app-open ad.
    float appOpenResumeGrace = 1.f;

    // Code state.
    int playedLevelCount = 0;
    int interstitialPlayedLevelCountReset = 0;
    float appOpenDelayTime = 0, bannerDelayTime = 0, rewardedDelayTime = 0,
          interstitialDelayTime = 0;
    float interstitialLastTimeShow = 0;
    std::optional<Events::AdsShowRewardedData> adsShowRewardedData;

    AbstractMediation* Mediation() const { return deviceMediation; }

    void Initialize() override;
    void CleanUp() override {}
    void Tick() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void OnEventRaised(const Events::AdsShowRewardedData& data) override { ShowRewarded(data); }

    void ShowRewarded(const Events::AdsShowRewardedData& data);
    void ShowInterstitial();
    void OnLevelEnded();
    void ShowAppOpen();
    void ShowBanner();
    void HideBanner();
    void ResetInterstitialInterval(bool resetPlayedLevelCount);
    bool IsRewardedAvailable();
    bool IsInterstitialAvailable();

    // Appends under the queue's lock; safe from any thread.
    void Enqueue(std::function<void()> action);
    size_t QueuedCount() const;
    // True from a full-screen show until its close or failure is handled.
    bool IsFullScreenAdShowing() const { return fullScreenShowing_; }

    void Fields(Engine::FieldVisitor& f) override;

    Ads() = default;
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;
    ~Ads() override;

private:
    void LoadAll();
    void AddAppOpenListeners();
    void AddBannerListeners();
    void AddInterstitialListeners();
    void AddRewardedListeners();
    void LoadAppOpen();
    void LoadBanner();
    void LoadInterstitial();
    void LoadRewarded();
    void DelayLoadAppOpen();
    void DelayLoadBanner();
    void DelayLoadInterstitial();
    void DelayLoadRewarded();
    void DelayLoad(const char* name, float& delay, float maxDelay, void (Ads::*load)());

    void OnAppOpenLoaded();
    void OnAppOpenFailedToLoad(const std::string& error);
    void OnAppOpenShow();
    void OnAppOpenFailedToShow(const std::string& error);
    void OnAppOpenClicked();
    void OnAppOpenClosed();
    void OnBannerLoaded();
    void OnBannerFailedToLoad();
    void OnBannerOpening();
    void OnBannerClosed();
    void OnBannerLeavingApplication();
    void OnInterstitialLoaded();
    void OnInterstitialFailedToLoad(const std::string& error);
    void OnInterstitialShow();
    void OnInterstitialFailedToShow(const std::string& error);
    void OnInterstitialClicked();
    void OnInterstitialClosed();
    void OnInterstitialLeavingApplication();
    void OnRewardedLoaded();
    void OnRewardedFailedToLoad(const std::string& error);
    void OnRewardedShow();
    void OnRewardedFailedToShow(const std::string& error);
    void OnRewardedClicked();
    void OnRewardedUserEarnedReward();
    void OnRewardedClosed();

    // Ends the stored request once: its OnEnded with `outcome` (and OnNotAvailable for
    // that outcome).
    void EndRewardedRequest(Events::AdsRewardedOutcome outcome);
    void FullScreenEnded();
    void Subscribe(PlainEvent& e, void (Ads::*handler)());
    void Subscribe(ErrorEvent& e, void (Ads::*handler)(const std::string&));
    void SubscribePaid(PaidEvent& e);
    static void Raise(Events::Event* e) {
        if (e) e->Raise();
    }

    // The queue lives apart from the service: adapter subscriptions hold it, so a network
    // thread that raises while the service goes away still has somewhere to put its call.
    struct Inbox {
        std::mutex lock;
        std::deque<std::function<void()>> queue;
        void Push(std::function<void()> action);
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::vector<std::function<void()>> unsubscribe_;
    bool rewardedPending_ = false;  // the stored request was shown and has not ended
    bool rewardedEarned_ = false;
    bool fullScreenShowing_ = false;
    float fullScreenEndedAt_ = -1e9f;  // realtime
    bool listenersAdded_[4] = {false, false, false, false};
};

}  // namespace Kestrune::Ads

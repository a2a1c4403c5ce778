/*
 * Adapter callbacks, whatever thread they come from, become closures in a shared queue, and Tick
 * takes them out one at a time, so the handlers below run on the main loop. Initialize starts the
 * adapter, whose completion queues LoadAll; that installs the listeners of each enabled format and
 * then asks for its first load. From there each format cycles by itself: a failed load schedules
 * another after a delay, a good one resets that delay, and a closed full-screen ad loads its
 * successor. Interstitial and rewarded shows set a shared flag, each full-screen end stamps a
 * shared time, and ShowAppOpen reads both. A rewarded show also carries one stored request, whose
 * pending mark decides who may still end it.
 */
#include "framework/ads/Ads.h"

#include <algorithm>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "framework/utils/Logwright.h"
#include "framework/utils/MonoBehaviorExtension.h"

namespace Kestrune::Ads {

using Events::AdsRewardedOutcome;
using Utils::Logwright;

// The lock covers the append alone, so a pushing thread waits for another short queue operation at
// most, not for an action that is running.
void Ads::Inbox::Push(std::function<void()> action) {
    std::lock_guard<std::mutex> hold(lock);
    queue.push_back(std::move(action));
}

Ads::~Ads() {
    // Each closure holds a reference to an event of the adapter, so the adapter must still exist
    // when the service is destroyed.
    for (auto& u : unsubscribe_) u();
}

void Ads::Initialize() {
    BaseMono::Initialize();
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
    Logwright::Log("Initialize");
    playedLevelCount = 0;
    interstitialPlayedLevelCountReset = 0;
    if (!deviceMediation) {
        Logwright::LogError("Ads has no mediation adapter");
        return;
    }
    // The adapter may complete on its own thread: the loads and the event go through the
    // queue like every other callback.
    auto inbox = inbox_;
    // The completion holds its own share of the queue. The closure it pushes uses a raw pointer to
    // the service, which works because only the service's Tick runs queued actions.
    deviceMediation->Initialize([this, inbox] {
        inbox->Push([this] {
            // Loads are requested first, so listeners of the initialized event find them already
            // under way.
            LoadAll();
            Raise(adsInitializedEvent);
        });
    });
}

void Ads::Enqueue(std::function<void()> action) {
    inbox_->Push(std::move(action));
}

size_t Ads::QueuedCount() const {
    std::lock_guard<std::mutex> hold(inbox_->lock);
    return inbox_->queue.size();
}

// Three callbacks queued in the same frame are handled over three ticks, in the order they
// arrived.
void Ads::Tick() {
    BaseMono::Tick();
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> hold(inbox_->lock);
        if (inbox_->queue.empty()) return;
        action = std::move(inbox_->queue.front());
        inbox_->queue.pop_front();
    }
    // Run outside the lock: the action may enqueue, and network threads must not wait on it.
    if (action) action();
}

void Ads::ListenEvents() {
    BaseMono::ListenEvents();
    if (showRewardedEvent) showRewardedEvent->AddListener(this);
}

void Ads::StopListenEvents() {
    BaseMono::StopListenEvents();
    if (showRewardedEvent) showRewardedEvent->RemoveListener(this);
}

// For each format the listeners go in before the load, because a load may finish on another thread
// before the call returns and its result would otherwise be missed.
void Ads::LoadAll() {
    if (appOpen) {
        AddAppOpenListeners();
        LoadAppOpen();
    }
    if (banner) {
        AddBannerListeners();
        LoadBanner();
    }
    if (interstitial) {
        AddInterstitialListeners();
        LoadInterstitial();
    }
    if (rewarded) {
        AddRewardedListeners();
        LoadRewarded();
    }
}

// Wraps the handler twice: the outer closure runs on the thread that raises and does nothing but
// push, the inner one runs in Tick and calls the member. The token is kept with the event's
// reference so that the destructor removes exactly this listener.
void Ads::Subscribe(PlainEvent& e, void (Ads::*handler)()) {
    auto inbox = inbox_;
    auto token =
        e.Add([this, inbox, handler] { inbox->Push([this, handler] { (this->*handler)(); }); });
    unsubscribe_.push_back([&e, token] { e.Remove(token); });
}

void Ads::Subscribe(ErrorEvent& e, void (Ads::*handler)(const std::string&)) {
    auto inbox = inbox_;
    auto token = e.Add([this, inbox, handler](std::string error) {
        // The text is moved into the queued closure, since it has to live until a later tick.
        inbox->Push([this, handler, error = std::move(error)] { (this->*handler)(error); });
    });
    unsubscribe_.push_back([&e, token] { e.Remove(token); });
}

// Paid events have no handler here: on the main loop their five values go straight back to the
// adapter's OnAdPaid.
void Ads::SubscribePaid(PaidEvent& e) {
    auto inbox = inbox_;
    auto token = e.Add([this, inbox](std::string unit, double revenue, std::string network,
                                     std::string placement, std::string adFormat) {
        inbox->Push([this, unit, revenue, network, placement, adFormat] {
            if (deviceMediation)
                deviceMediation->OnAdPaid(unit, revenue, network, placement, adFormat);
        });
    });
    unsubscribe_.push_back([&e, token] { e.Remove(token); });
}

// Listeners are installed once per adapter, however often LoadAll runs.
void Ads::AddAppOpenListeners() {
    // The exchange sets the slot and returns its old value, so the first call goes on and later
    // ones leave. Slots are 0 app open, 1 banner, 2 interstitial, 3 rewarded; a shared slot would
    // leave one format without listeners.
    if (std::exchange(listenersAdded_[0], true)) return;
    auto& m = *deviceMediation;
    Subscribe(m.OnAppOpenLoaded, &Ads::OnAppOpenLoaded);
    Subscribe(m.OnAppOpenFailedToLoad, &Ads::OnAppOpenFailedToLoad);
    Subscribe(m.OnAppOpenShow, &Ads::OnAppOpenShow);
    Subscribe(m.OnAppOpenFailedToShow, &Ads::OnAppOpenFailedToShow);
    Subscribe(m.OnAppOpenClicked, &Ads::OnAppOpenClicked);
    Subscribe(m.OnAppOpenClosed, &Ads::OnAppOpenClosed);
    SubscribePaid(m.OnAppOpenAdPaid);
}

void Ads::AddBannerListeners() {
    if (std::exchange(listenersAdded_[1], true)) return;
    auto& m = *deviceMediation;
    Subscribe(m.OnBannerLoaded, &Ads::OnBannerLoaded);
    // The banner's failure text is not used.
    auto inbox = inbox_;
    // The handler takes no text while the event carries one, so neither Subscribe overload fits
    // and the same two-step wrapping is written out.
    auto token = m.OnBannerFailedToLoad.Add(
        [this, inbox](std::string) { inbox->Push([this] { OnBannerFailedToLoad(); }); });
    unsubscribe_.push_back([&m, token] { m.OnBannerFailedToLoad.Remove(token); });
    Subscribe(m.OnBannerOpening, &Ads::OnBannerOpening);
    Subscribe(m.OnBannerClosed, &Ads::OnBannerClosed);
    Subscribe(m.OnBannerLeavingApplication, &Ads::OnBannerLeavingApplication);
    SubscribePaid(m.OnBannerAdPaid);
}

void Ads::AddInterstitialListeners() {
    if (std::exchange(listenersAdded_[2], true)) return;
    auto& m = *deviceMediation;
    Subscribe(m.OnInterstitialLoaded, &Ads::OnInterstitialLoaded);
    Subscribe(m.OnInterstitialFailedToLoad, &Ads::OnInterstitialFailedToLoad);
    Subscribe(m.OnInterstitialShow, &Ads::OnInterstitialShow);
    Subscribe(m.OnInterstitialFailedToShow, &Ads::OnInterstitialFailedToShow);
    Subscribe(m.OnInterstitialClicked, &Ads::OnInterstitialClicked);
    Subscribe(m.OnInterstitialClosed, &Ads::OnInterstitialClosed);
    Subscribe(m.OnInterstitialLeavingApplication, &Ads::OnInterstitialLeavingApplication);
    SubscribePaid(m.OnInterstitialAdPaid);
}

void Ads::AddRewardedListeners() {
    if (std::exchange(listenersAdded_[3], true)) return;
    auto& m = *deviceMediation;
    Subscribe(m.OnRewardedLoaded, &Ads::OnRewardedLoaded);
    Subscribe(m.OnRewardedFailedToLoad, &Ads::OnRewardedFailedToLoad);
    Subscribe(m.OnRewardedShow, &Ads::OnRewardedShow);
    Subscribe(m.OnRewardedFailedToShow, &Ads::OnRewardedFailedToShow);
    Subscribe(m.OnRewardedClicked, &Ads::OnRewardedClicked);
    Subscribe(m.OnRewardedUserEarnedReward, &Ads::OnRewardedUserEarnedReward);
    Subscribe(m.OnRewardedClosed, &Ads::OnRewardedClosed);
    SubscribePaid(m.OnRewardedAdPaid);
}

void Ads::DelayLoad(const char* name, float& delay, float maxDelay, void (Ads::*load)()) {
    // The delay is a reference to the format's own field, so it grows across calls: with a maximum
    // of 30 the waits are 5, 10, 15, 20, 25, 30 and then 30 again, until a successful load sets it
    // back to 0.
    delay = std::min(delay + 5.f, maxDelay);
    Logwright::Log(name, delay);
    Utils::MonoBehaviorExtension::Delay(*this, delay, true, [this, load] { (this->*load)(); });
}

void Ads::DelayLoadAppOpen() {
    DelayLoad("DelayLoadAppOpen", appOpenDelayTime, maxAppOpenDelayTime, &Ads::LoadAppOpen);
}
void Ads::DelayLoadBanner() {
    DelayLoad("DelayLoadBanner", bannerDelayTime, maxBannerDelayTime, &Ads::LoadBanner);
}
void Ads::DelayLoadInterstitial() {
    DelayLoad("DelayLoadInterstitial", interstitialDelayTime, maxInterstitialDelayTime,
              &Ads::LoadInterstitial);
}
void Ads::DelayLoadRewarded() {
    DelayLoad("DelayLoadRewarded", rewardedDelayTime, maxRewardedDelayTime, &Ads::LoadRewarded);
}

void Ads::FullScreenEnded() {
    fullScreenShowing_ = false;
    fullScreenEndedAt_ = Engine::Time::Realtime();
}

// App open.

void Ads::LoadAppOpen() {
    Logwright::Log("LoadAppOpen");
    deviceMediation->LoadAppOpen();
}

// Besides the adapter's own answer, two gates apply: ads not removed, and no other full-screen ad
// showing or just ended. With a grace of 1, an ad that ended at 100.0 blocks a call at 100.4 and
// lets one at 101.5 through. The end time starts far in the past, so the first call is not held
// back.
void Ads::ShowAppOpen() {
    if (!deviceMediation) return;
    if (removeAds && removeAds->Value()) return;
    if (!deviceMediation->IsAppOpenAvailable()) return;
    // The resume that ends another full-screen ad is not a return to the game.
    if (fullScreenShowing_ || Engine::Time::Realtime() - fullScreenEndedAt_ < appOpenResumeGrace) {
        Logwright::Log("ShowAppOpen", "skipped: a full-screen ad just ended");
        return;
    }
    Logwright::Log("ShowAppOpen");
    deviceMediation->ShowAppOpen();
    Raise(appOpenShowedEvent);
}

void Ads::OnAppOpenLoaded() {
    appOpenDelayTime = 0;
    Logwright::Log("OnAppOpenLoaded");
}
void Ads::OnAppOpenFailedToLoad(const std::string& error) {
    Logwright::Log("OnAppOpenFailedToLoad", error);
    DelayLoadAppOpen();
}
void Ads::OnAppOpenShow() {
    Logwright::Log("OnAppOpenShow");
}
void Ads::OnAppOpenFailedToShow(const std::string& error) {
    Logwright::Log("OnAppOpenFailedToShow", error);
    FullScreenEnded();
    // A failed show waits like a failed load, while a normal close reloads at once.
    DelayLoadAppOpen();
}
void Ads::OnAppOpenClicked() {
    Logwright::Log("OnAppOpenClicked");
}
void Ads::OnAppOpenClosed() {
    Logwright::Log("OnAppOpenClosed");
    // Stamped before the event, so a listener that calls ShowAppOpen from it is measured against
    // this end and not an older one.
    FullScreenEnded();
    Raise(appOpenClosedEvent);
    LoadAppOpen();
}

// Banner.

void Ads::LoadBanner() {
    Logwright::Log("LoadBanner");
    // The variable stays false while the new banner loads; OnBannerLoaded calls ShowBanner, which
    // sets it again.
    if (isBannerShown) isBannerShown->SetValue(false);
    deviceMediation->LoadBanner(bannerPos);
}

void Ads::ShowBanner() {
    if (!deviceMediation) return;
    Logwright::Log("ShowBanner");
    deviceMediation->ShowBanner();
    Raise(bannerShowedEvent);
    if (isBannerShown) isBannerShown->SetValue(true);
}

void Ads::HideBanner() {
    if (!deviceMediation) return;
    Logwright::Log("HideBanner");
    deviceMediation->HideBanner();
    Raise(bannerHidEvent);
}

void Ads::OnBannerLoaded() {
    bannerDelayTime = 0;
    Logwright::Log("OnBannerLoaded");
    ShowBanner();
}
void Ads::OnBannerFailedToLoad() {
    Logwright::Log("OnBannerFailedToLoad");
    DelayLoadBanner();
}
void Ads::OnBannerOpening() {
    Logwright::Log("OnBannerOpening");
}
void Ads::OnBannerClosed() {
    Logwright::Log("OnBannerClosed");
}
void Ads::OnBannerLeavingApplication() {
    Logwright::Log("OnBannerLeavingApplication");
}

// Interstitial.

void Ads::LoadInterstitial() {
    Logwright::Log("LoadInterstitial");
    deviceMediation->LoadInterstitial();
}

// Each gate whose config is missing is skipped. With minLevel 3, two played levels refuse; with
// showInterval 30 and the last close at game time 100, a call at 120 refuses because 20 is less
// than 30; with showIntervalLevel 2, one level since the last close refuses. The last time starts
// at 0, so the first interstitial also waits until game time reaches the interval.
bool Ads::IsInterstitialAvailable() {
    if (!deviceMediation) return false;
    if (removeAds && removeAds->Value()) return false;
    if (minLevel && playedLevelCount < minLevel->Value().LongValue()) return false;
    float since = Engine::Time::GameTime() - interstitialLastTimeShow;
    if (showInterval && static_cast<double>(since) < showInterval->Value().DoubleValue())
        return false;
    if (showIntervalLevel &&
        interstitialPlayedLevelCountReset < showIntervalLevel->Value().LongValue())
        return false;
    return deviceMediation->IsInterstitialAvailable();
}

void Ads::ShowInterstitial() {
    if (!IsInterstitialAvailable()) return;
    Logwright::Log("ShowInterstitial");
    // The flag goes up before the event, so listeners already see IsFullScreenAdShowing as true.
    fullScreenShowing_ = true;
    Raise(interstitialShowedEvent);
    deviceMediation->ShowInterstitial();
}

// Feeds both level gates: the first count runs on from Initialize and is compared with minLevel,
// the second restarts at each interstitial close and is compared with showIntervalLevel.
void Ads::OnLevelEnded() {
    playedLevelCount += 1;
    interstitialPlayedLevelCountReset += 1;
}

// Restarts the waiting time as if an interstitial had just closed. Passing false keeps the levels
// already counted toward the next one.
void Ads::ResetInterstitialInterval(bool resetPlayedLevelCount) {
    interstitialLastTimeShow = Engine::Time::GameTime();
    if (resetPlayedLevelCount) interstitialPlayedLevelCountReset = 0;
}

void Ads::OnInterstitialLoaded() {
    interstitialDelayTime = 0;
    Logwright::Log("OnInterstitialLoaded");
}
void Ads::OnInterstitialFailedToLoad(const std::string& error) {
    Logwright::Log("OnInterstitialFailedToLoad", error);
    DelayLoadInterstitial();
}
void Ads::OnInterstitialShow() {
    Logwright::Log("OnInterstitialShow");
}
void Ads::OnInterstitialFailedToShow(const std::string& error) {
    Logwright::Log("OnInterstitialFailedToShow", error);
    // The show was announced before the adapter call: announce its end too, so whoever
    // marked an interstitial on screen clears the mark.
    if (fullScreenShowing_) {
        // Without the flag no announced show is open, so no closing event is raised for it.
        FullScreenEnded();
        Raise(interstitialClosedEvent);
    }
    DelayLoadInterstitial();
}
void Ads::OnInterstitialClicked() {
    Logwright::Log("OnInterstitialClicked");
}
void Ads::OnInterstitialClosed() {
    Logwright::Log("OnInterstitialClosed");
    FullScreenEnded();
    Raise(interstitialClosedEvent);
    // Both intervals count from the close, not from the show: closed at game time 200 with an
    // interval of 30, the next may come at 230.
    interstitialLastTimeShow = Engine::Time::GameTime();
    interstitialPlayedLevelCountReset = 0;
    LoadInterstitial();
}
void Ads::OnInterstitialLeavingApplication() {
    Logwright::Log("OnInterstitialLeavingApplication");
}

// Rewarded.

void Ads::LoadRewarded() {
    Logwright::Log("LoadRewarded");
    deviceMediation->LoadRewarded();
}

bool Ads::IsRewardedAvailable() {
    Logwright::Log("IsRewardedAvailable");
    // A missing adapter reads as not available, which sends ShowRewarded down its NotAvailable
    // branch.
    return deviceMediation && deviceMediation->IsRewardedAvailable();
}

void Ads::EndRewardedRequest(AdsRewardedOutcome outcome) {
    // The record stays stored after it has ended; this mark alone tells whether it is live. Once
    // cleared, a late close or failure of the same show finds nothing left to end.
    rewardedPending_ = false;
    if (!adsShowRewardedData) return;
    if (outcome == AdsRewardedOutcome::NotAvailable && adsShowRewardedData->OnNotAvailable)
        adsShowRewardedData->OnNotAvailable();
    if (adsShowRewardedData->OnEnded) adsShowRewardedData->OnEnded(outcome);
}

void Ads::ShowRewarded(const Events::AdsShowRewardedData& data) {
    // A request still on screen ends before another takes its place.
    if (rewardedPending_)
        EndRewardedRequest(rewardedEarned_ ? AdsRewardedOutcome::Completed
                                           : AdsRewardedOutcome::Closed);
    // Kept as a copy because the reward and the close arrive in later ticks, after the caller's
    // record may be gone.
    adsShowRewardedData = data;
    rewardedEarned_ = false;
    if (IsRewardedAvailable()) {
        if (data.OnAvailable) data.OnAvailable();
        Logwright::Log("ShowRewarded");
        // Must be set for the reward and the close to count, as both handlers leave the request
        // alone while it is false.
        rewardedPending_ = true;
        fullScreenShowing_ = true;
        Raise(rewardedShowedEvent);
        deviceMediation->ShowRewarded();
    } else {
        // The refusal is synchronous: the requester's OnNotAvailable and OnEnded run before
        // ShowRewarded returns.
        EndRewardedRequest(AdsRewardedOutcome::NotAvailable);
    }
}

void Ads::OnRewardedLoaded() {
    rewardedDelayTime = 0;
    Logwright::Log("OnRewardedLoaded");
    // A fresh load may change what IsRewardedAvailable answers, so listeners are told to look
    // again.
    Raise(rewardedChangedEvent);
}
void Ads::OnRewardedFailedToLoad(const std::string& error) {
    Logwright::Log("OnRewardedFailedToLoad", error);
    DelayLoadRewarded();
}
void Ads::OnRewardedShow() {
    Logwright::Log("OnRewardedShow");
}
void Ads::OnRewardedFailedToShow(const std::string& error) {
    Logwright::Log("OnRewardedFailedToShow", error);
    FullScreenEnded();
    // The requester hears NotAvailable here even though OnAvailable was called earlier: the ad was
    // ready but could not be displayed.
    if (rewardedPending_) EndRewardedRequest(AdsRewardedOutcome::NotAvailable);
    DelayLoadRewarded();
}
void Ads::OnRewardedClicked() {
    Logwright::Log("OnRewardedClicked");
}
void Ads::OnRewardedUserEarnedReward() {
    Logwright::Log("OnRewardedUserEarnedReward");
    // The reward is granted once per request: a repeated callback, or one with no pending request,
    // is dropped. OnCompleted runs now, while the Completed outcome waits for the close.
    if (!rewardedPending_ || rewardedEarned_) return;
    rewardedEarned_ = true;
    if (adsShowRewardedData && adsShowRewardedData->OnCompleted) adsShowRewardedData->OnCompleted();
}
void Ads::OnRewardedClosed() {
    Logwright::Log("OnRewardedClosed");
    FullScreenEnded();
    // After an earned reward the requester has had OnCompleted and now gets OnClosed, then OnEnded
    // with Completed. An ad closed early gives OnClosed, then OnEnded with Closed.
    if (rewardedPending_) {
        if (adsShowRewardedData && adsShowRewardedData->OnClosed) adsShowRewardedData->OnClosed();
        EndRewardedRequest(rewardedEarned_ ? AdsRewardedOutcome::Completed
                                           : AdsRewardedOutcome::Closed);
    }
    Raise(rewardedClosedEvent);
    Raise(rewardedChangedEvent);
    // Watching a rewarded ad also restarts the interstitial's time interval, but leaves its level
    // count as it is.
    interstitialLastTimeShow = Engine::Time::GameTime();
    LoadRewarded();
}

// Visits the authored fields under their string names; counters, delays and flags are runtime
// state and are left out.
void Ads::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("deviceMediation", deviceMediation);
    f("adsInitializedEvent", adsInitializedEvent);
    f("removeAds", removeAds);
    f("rewarded", rewarded);
    f("maxRewardedDelayTime", maxRewardedDelayTime);
    f("rewardedShowedEvent", rewardedShowedEvent);
    f("rewardedClosedEvent", rewardedClosedEvent);
    f("rewardedChangedEvent", rewardedChangedEvent);
    f("interstitial", interstitial);
    f("maxInterstitialDelayTime", maxInterstitialDelayTime);
    f("showInterval", showInterval);
    f("showIntervalLevel", showIntervalLevel);
    f("minLevel", minLevel);
    f("interstitialShowedEvent", interstitialShowedEvent);
    f("interstitialClosedEvent", interstitialClosedEvent);
    f("banner", banner);
    f("maxBannerDelayTime", maxBannerDelayTime);
    f("bannerPos", bannerPos);
    f("isBannerShown", isBannerShown);
    f("bannerShowedEvent", bannerShowedEvent);
    f("bannerHidEvent", bannerHidEvent);
    f("appOpen", appOpen);
    f("maxAppOpenDelayTime", maxAppOpenDelayTime);
    f("appOpenShowedEvent", appOpenShowedEvent);
    f("appOpenClosedEvent", appOpenClosedEvent);
    f("showRewardedEvent", showRewardedEvent);
    f("appOpenResumeGrace", appOpenResumeGrace);
}

}  // namespace Kestrune::Ads

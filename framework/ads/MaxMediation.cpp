/*
 * Passes ad calls to an AdSdk and turns the SDK's callbacks into the adapter's own events.
 * Initialize makes sure an SDK exists, hooks up the callbacks once, hands over key and user, and
 * only then starts the SDK. After that the load, show and ready calls go straight through with the
 * unit key of their format, and results come back through the events wired in Subscribe. With no
 * SDK set, ready checks answer false and the load, show and hide calls do nothing.
 */
#include "framework/ads/MaxMediation.h"

#include <fstream>

#include "framework/ads/HttpAdSdk.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Ads {

// The first file with a non-empty first line wins. Where neither has one, the id is the fixed word
// "desktop", so such machines share one user id.
std::string DeviceUniqueIdentifier() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return "desktop";
}

SdkBannerPosition MaxMediation::ToSdkPosition(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return SdkBannerPosition::TopCenter;
        case BannerPosition::Bottom:
            return SdkBannerPosition::BottomCenter;
        case BannerPosition::TopLeft:
            return SdkBannerPosition::TopLeft;
        case BannerPosition::TopRight:
            return SdkBannerPosition::TopRight;
        case BannerPosition::BottomLeft:
            return SdkBannerPosition::BottomLeft;
        case BannerPosition::BottomRight:
            return SdkBannerPosition::BottomRight;
        case BannerPosition::Center:
            return SdkBannerPosition::Centered;
    }
    // Reached only by a value with no case above, such as one cast from a number.
    return SdkBannerPosition::BottomCenter;
}

// Each small factory below takes one adapter event and returns a handler holding a reference to
// it, so the adapter must outlive the SDK's callbacks. Handlers are added, not replaced, so a
// second run would raise the events twice; subscribed_ in Initialize prevents that.
void MaxMediation::Subscribe(std::function<void()> onCompleted) {
    auto& c = sdk_->callbacks;
    // Completion comes from the SDK's thread; the service queues what it does with it.
    c.Initialized.Add([onCompleted] {
        // Calling an empty std::function throws, so this check lets a caller pass no completion.
        if (onCompleted) onCompleted();
    });
    auto paid = [](PaidEvent& e) {
        return [&e](const std::string&, const AdInfo& i) {
            e(i.unitId, i.revenue, i.network, i.placement, i.adFormat);
        };
    };
    // The unit and ad details are dropped here, so listeners learn only what happened to that
    // format, not to which unit.
    auto plain = [](PlainEvent& e) { return [&e](const std::string&, const AdInfo&) { e(); }; };
    auto failed = [](ErrorEvent& e) {
        return [&e](const std::string&, const AdError& err) { e(err.message); };
    };
    auto displayFailed = [](ErrorEvent& e) {
        return [&e](const std::string&, const AdError& err, const AdInfo&) { e(err.message); };
    };

    c.RewardedLoaded.Add(plain(OnRewardedLoaded));
    c.RewardedLoadFailed.Add(failed(OnRewardedFailedToLoad));
    c.RewardedDisplayed.Add(plain(OnRewardedShow));
    c.RewardedClicked.Add(plain(OnRewardedClicked));
    c.RewardedHidden.Add(plain(OnRewardedClosed));
    c.RewardedDisplayFailed.Add(displayFailed(OnRewardedFailedToShow));
    // The callback's strings, number and ad info are dropped; the event says only that a reward
    // was earned.
    c.RewardedReceivedReward.Add([this](const std::string&, const std::string&, int,
                                        const AdInfo&) { OnRewardedUserEarnedReward(); });
    c.RewardedRevenuePaid.Add(paid(OnRewardedAdPaid));

    c.InterstitialLoaded.Add(plain(OnInterstitialLoaded));
    c.InterstitialLoadFailed.Add(failed(OnInterstitialFailedToLoad));
    c.InterstitialDisplayed.Add(plain(OnInterstitialShow));
    c.InterstitialDisplayFailed.Add(displayFailed(OnInterstitialFailedToShow));
    c.InterstitialClicked.Add(plain(OnInterstitialClicked));
    c.InterstitialHidden.Add(plain(OnInterstitialClosed));
    c.InterstitialRevenuePaid.Add(paid(OnInterstitialAdPaid));

    c.BannerLoaded.Add(plain(OnBannerLoaded));
    c.BannerLoadFailed.Add(failed(OnBannerFailedToLoad));
    c.BannerExpanded.Add(plain(OnBannerOpening));
    c.BannerCollapsed.Add(plain(OnBannerClosed));
    c.BannerClicked.Add(plain(OnBannerClicked));
    c.BannerRevenuePaid.Add(paid(OnBannerAdPaid));

    c.AppOpenLoaded.Add(plain(OnAppOpenLoaded));
    c.AppOpenLoadFailed.Add(failed(OnAppOpenFailedToLoad));
    c.AppOpenDisplayed.Add(plain(OnAppOpenShow));
    c.AppOpenDisplayFailed.Add(displayFailed(OnAppOpenFailedToShow));
    c.AppOpenClicked.Add(plain(OnAppOpenClicked));
    c.AppOpenHidden.Add(plain(OnAppOpenClosed));
    c.AppOpenRevenuePaid.Add(paid(OnAppOpenAdPaid));
}

void MaxMediation::Initialize(std::function<void()> onCompleted) {
    if (!sdk_) sdk_ = std::make_unique<HttpAdSdk>(serverUrl);
    // A second call ends here, so its onCompleted is dropped and never called.
    if (subscribed_) {
        Utils::Logwright::LogError("MaxMediation is already initialised");
        return;
    }
    subscribed_ = true;
    // Handlers go in before InitializeSdk because the SDK may call back from its own thread as
    // soon as it starts. The key and user id are set first too, since the start request carries
    // both.
    Subscribe(std::move(onCompleted));
    sdk_->SetSdkKey(sdkKey);
    sdk_->SetUserId(DeviceUniqueIdentifier());
    sdk_->SetVerboseLogging(true);
    sdk_->InitializeSdk();
}

void MaxMediation::OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                            const std::string& placement, const std::string& adFormat) {
    RaisePaid(analyticsAdPaidEvent, "max_mediation", unit, revenue, network, placement, adFormat);
}

bool MaxMediation::IsAppOpenAvailable() const {
    // The null check comes first, so asking before an SDK exists gives false.
    return sdk_ && sdk_->IsAppOpenReady(AppOpenUnitKey());
}
void MaxMediation::LoadAppOpen() {
    if (sdk_) sdk_->LoadAppOpen(AppOpenUnitKey());
}
void MaxMediation::ShowAppOpen() {
    if (sdk_) sdk_->ShowAppOpen(AppOpenUnitKey());
}
void MaxMediation::LoadBanner(BannerPosition position) {
    if (sdk_) sdk_->CreateBanner(BannerUnitKey(), ToSdkPosition(position));
}
void MaxMediation::ShowBanner() {
    if (sdk_) sdk_->ShowBanner(BannerUnitKey());
}
void MaxMediation::HideBanner() {
    if (sdk_) sdk_->HideBanner(BannerUnitKey());
}
bool MaxMediation::IsInterstitialAvailable() const {
    return sdk_ && sdk_->IsInterstitialReady(InterstitialUnitKey());
}
void MaxMediation::LoadInterstitial() {
    if (sdk_) sdk_->LoadInterstitial(InterstitialUnitKey());
}
void MaxMediation::ShowInterstitial() {
    if (sdk_) sdk_->ShowInterstitial(InterstitialUnitKey());
}
bool MaxMediation::IsRewardedAvailable() const {
    return sdk_ && sdk_->IsRewardedReady(RewardedUnitKey());
}
void MaxMediation::LoadRewarded() {
    if (sdk_) sdk_->LoadRewarded(RewardedUnitKey());
}
void MaxMediation::ShowRewarded() {
    if (sdk_) sdk_->ShowRewarded(RewardedUnitKey());
}

void MaxMediation::Fields(Engine::FieldVisitor& f) {
    // The base class visits its own fields first. The quoted names are what the visitor sees, so
    // they need not follow a renamed member.
    AbstractMediation::Fields(f);
    f("sdkKey", sdkKey);
    f("androidRewardedUnitKey", androidRewardedUnitKey);
    f("androidInterstitialUnitKey", androidInterstitialUnitKey);
    f("androidBannerUnitKey", androidBannerUnitKey);
    f("androidAppOpenUnitKey", androidAppOpenUnitKey);
    f("iOSRewardedUnitKey", iOSRewardedUnitKey);
    f("iOSInterstitialUnitKey", iOSInterstitialUnitKey);
    f("iOSBannerUnitKey", iOSBannerUnitKey);
    f("iOSAppOpenUnitKey", iOSAppOpenUnitKey);
    f("analyticsAdPaidEvent", analyticsAdPaidEvent);
    f("serverUrl", serverUrl);
}

}  // namespace Kestrune::Ads

// MaxMediation: the adapter over the ad network SDK used on devices. Every SDK call uses the
// Android unit keys. Its handlers run on whatever thread the SDK calls back on and only raise
// the adapter's events. On the desktop the SDK is the HTTP client of the local ad server.
#pragma once

#include <memory>
#include <string>

#include "framework/ads/AbstractMediation.h"
#include "framework/ads/AdSdk.h"

namespace Kestrune::Ads {

class MaxMediation : public AbstractMediation {
public:
    std::string sdkKey;
    std::string androidRewardedUnitKey, androidInterstitialUnitKey, androidBannerUnitKey,
        androidAppOpenUnitKey;
    std::string iOSRewardedUnitKey, iOSInterstitialUnitKey, iOSBannerUnitKey, iOSAppOpenUnitKey;
    Events::DictionaryEvent* analyticsAdPaidEvent = nullptr;
    // Desktop SDK setting: the ad server the built-in SDK talks to.
    std::string serverUrl = "http://127.0.0.1:8765";

    const std::string& RewardedUnitKey() const { return androidRewardedUnitKey; }
    const std::string& InterstitialUnitKey() const { return androidInterstitialUnitKey; }
    const std::string& BannerUnitKey() const { return androidBannerUnitKey; }
    const std::string& AppOpenUnitKey() const { return androidAppOpenUnitKey; }

    // The SDK to use; without one, Initialize creates the desktop SDK for serverUrl.
    void SetSdk(std::unique_ptr<AdSdk> sdk) { sdk_ = std::move(sdk); }
    AdSdk* Sdk() const { return sdk_.get(); }

    void Initialize(std::function<void()> onCompleted) override;
    void OnApplicationPaused(bool) override {}
    void OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                  const std::string& placement, const std::string& adFormat) override;

    bool IsAppOpenAvailable() const override;
    void LoadAppOpen() override;
    void ShowAppOpen() override;
    void LoadBanner(BannerPosition position) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialAvailable() const override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedAvailable() const override;
    void LoadRewarded() override;
    void ShowRewarded() override;

    // The SDK's position for ours; anything outside the list is bottom centre.
    static SdkBannerPosition ToSdkPosition(BannerPosition position);

    void Fields(Engine::FieldVisitor& f) override;

private:
    void Subscribe(std::function<void()> onCompleted);
    std::unique_ptr<AdSdk> sdk_;
    bool subscribed_ = false;
};

// The device's identifier as the SDK is told it (the machine's id on the desktop).
std::string DeviceUniqueIdentifier();

}  // namespace Kestrune::Ads

// The simulated adapters: EditorMediation, whose loads succeed with a chance and whose full-
// screen ads are closed by the mock ad screens (through EditorAds), and DummyMediation, which
// succeeds at once at everything and shows nothing. Both raise their events synchronously.
#pragma once

#include "framework/ads/AbstractMediation.h"

namespace Kestrune::Ads {

// A rewarded ad runs LoadRewarded, ShowRewarded, CompleteRewarded if the reward is earned, then
// CloseRewarded. An interstitial has no complete step, and its paid event comes from
// CloseInterstitial.
class EditorMediation : public AbstractMediation {
public:
    // Chance from 0 to 1 that a load succeeds; at 1 or more the load cannot fail and takes no
    // random number.
    float interstitialLoadSuccessProbability = 1.f;
    float rewardedLoadSuccessProbability = 1.f;
    // OnAdPaid hands this to RaisePaid; it stays null unless Fields or other code sets it.
    Events::DictionaryEvent* analyticsAdPaidEvent = nullptr;
    // True from a successful load until a show, a failed load or deserialising.
    bool isInterstitialAvailable = false;
    bool isRewardedAvailable = false;

    void Initialize(std::function<void()> onCompleted) override;
    void OnApplicationPaused(bool) override {}
    void OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                  const std::string& placement, const std::string& adFormat) override;

    // App-open ads report available without a load, and showing one raises nothing, so a caller
    // must not wait for an event from it.
    bool IsAppOpenAvailable() const override { return true; }
    void LoadAppOpen() override {}
    void ShowAppOpen() override {}
    // Banners have no flag: loaded and opening are raised straight from the calls, and the
    // position is ignored.
    void LoadBanner(BannerPosition) override { OnBannerLoaded(); }
    void ShowBanner() override { OnBannerOpening(); }
    void HideBanner() override {}
    bool IsInterstitialAvailable() const override { return isInterstitialAvailable; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedAvailable() const override { return isRewardedAvailable; }
    void LoadRewarded() override;
    void ShowRewarded() override;

    void CompleteRewarded();
    void CloseRewarded();
    void CloseInterstitial();

    void OnAfterDeserialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Has no chance to fail and no close methods: ShowInterstitial and ShowRewarded raise the closed
// event themselves, so nothing has to finish the ad later.
class DummyMediation : public AbstractMediation {
public:
    bool isInterstitialAvailable = false;
    bool isRewardedAvailable = false;

    void Initialize(std::function<void()> onCompleted) override;
    void OnApplicationPaused(bool) override {}
    void OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                  const std::string& placement, const std::string& adFormat) override;

    bool IsAppOpenAvailable() const override { return true; }
    void LoadAppOpen() override {}
    void ShowAppOpen() override {}
    void LoadBanner(BannerPosition) override { OnBannerLoaded(); }
    void ShowBanner() override { OnBannerOpening(); }
    void HideBanner() override {}
    bool IsInterstitialAvailable() const override { return isInterstitialAvailable; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedAvailable() const override { return isRewardedAvailable; }
    void LoadRewarded() override;
    void ShowRewarded() override;

    void OnAfterDeserialize() override;
};

}  // namespace Kestrune::Ads

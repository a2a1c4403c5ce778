#include "framework/ads/SimulatedMediation.h"

#include "engine/math/Random.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Ads {

void EditorMediation::Initialize(std::function<void()> onCompleted) {
    if (onCompleted) onCompleted();
}

void EditorMediation::OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                               const std::string& placement, const std::string& adFormat) {
    RaisePaid(analyticsAdPaidEvent, "editor_mediation", unit, revenue, network, placement,
              adFormat);
}

void EditorMediation::LoadInterstitial() {
    float r = Engine::Random::Shared().Range(0.f, 1.f);
    isInterstitialAvailable = r <= interstitialLoadSuccessProbability;
    if (isInterstitialAvailable)
        OnInterstitialLoaded();
    else
        OnInterstitialFailedToLoad("editor interstitial load failed");
}

void EditorMediation::ShowInterstitial() {
    isInterstitialAvailable = false;
    OnInterstitialShow();
}

void EditorMediation::CloseInterstitial() {
    OnInterstitialClosed();
    OnInterstitialAdPaid("interstitial", 1234, "editor", "placement", "adFormat");
}

void EditorMediation::LoadRewarded() {
    float r = Engine::Random::Shared().Range(0.f, 1.f);
    isRewardedAvailable = r <= rewardedLoadSuccessProbability;
    if (isRewardedAvailable)
        OnRewardedLoaded();
    else
        OnRewardedFailedToLoad("rewarded interstitial load failed");
}

void EditorMediation::ShowRewarded() {
    isRewardedAvailable = false;
    OnRewardedShow();
}

void EditorMediation::CompleteRewarded() {
    OnRewardedUserEarnedReward();
    OnRewardedAdPaid("rewarded", 1234, "editor", "placement", "adFormat");
}

void EditorMediation::CloseRewarded() {
    OnRewardedClosed();
}

void EditorMediation::OnAfterDeserialize() {
    isInterstitialAvailable = false;
    isRewardedAvailable = false;
}

void EditorMediation::Fields(Engine::FieldVisitor& f) {
    AbstractMediation::Fields(f);
    f("interstitialLoadSuccessProbability", interstitialLoadSuccessProbability);
    f("rewardedLoadSuccessProbability", rewardedLoadSuccessProbability);
    f("analyticsAdPaidEvent", analyticsAdPaidEvent);
}

void DummyMediation::Initialize(std::function<void()> onCompleted) {
    if (onCompleted) onCompleted();
}

void DummyMediation::OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                              const std::string& placement, const std::string& adFormat) {
    Utils::Logwright::Log(unit, revenue, network, placement, adFormat);
}

void DummyMediation::LoadInterstitial() {
    isInterstitialAvailable = true;
    OnInterstitialLoaded();
}

void DummyMediation::ShowInterstitial() {
    isInterstitialAvailable = false;
    OnInterstitialShow();
    OnInterstitialClosed();
}

void DummyMediation::LoadRewarded() {
    isRewardedAvailable = true;
    OnRewardedLoaded();
}

void DummyMediation::ShowRewarded() {
    isRewardedAvailable = false;
    OnRewardedShow();
    OnRewardedUserEarnedReward();
    OnRewardedAdPaid("rewarded", 1234, "editor", "placement", "adFormat");
    OnRewardedClosed();
}

void DummyMediation::OnAfterDeserialize() {
    isInterstitialAvailable = false;
    isRewardedAvailable = false;
}

}  // namespace Kestrune::Ads

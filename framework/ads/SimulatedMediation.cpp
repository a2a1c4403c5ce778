/*
 * Plays the part of an ad network. A load sets an availability flag and raises loaded or failed
 * before it returns; a show clears the flag and raises the show event. An EditorMediation ad then
 * stays open until other code calls the complete and close methods, while DummyMediation runs a
 * show through to closed in the same call. A show does not test the flag, so callers ask for
 * availability first.
 */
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

namespace {
// A sure load takes no number from the shared generator, so the simulated network leaves the
// game's random stream alone (a seeded match plays the same whenever its ads load).
bool LoadSucceeds(float probability) {
    // A draw at or under the probability loads: with 0.25, a draw of 0.2 succeeds and 0.3 fails.
    // The left test must come first, since it skips the draw at 1 and above.
    return probability >= 1.f || Engine::Random::Shared().Range(0.f, 1.f) <= probability;
}
}  // namespace

void EditorMediation::LoadInterstitial() {
    // Set before the event, because a listener may ask for availability or show the ad from inside
    // it.
    isInterstitialAvailable = LoadSucceeds(interstitialLoadSuccessProbability);
    if (isInterstitialAvailable)
        OnInterstitialLoaded();
    else
        OnInterstitialFailedToLoad("editor interstitial load failed");
}

void EditorMediation::ShowInterstitial() {
    // Cleared before the event, so a listener that loads the next ad from inside it keeps the new
    // result.
    isInterstitialAvailable = false;
    OnInterstitialShow();
}

void EditorMediation::CloseInterstitial() {
    OnInterstitialClosed();
    OnInterstitialAdPaid("interstitial", 1234, "editor", "placement", "adFormat");
}

void EditorMediation::LoadRewarded() {
    isRewardedAvailable = LoadSucceeds(rewardedLoadSuccessProbability);
    if (isRewardedAvailable)
        OnRewardedLoaded();
    else
        OnRewardedFailedToLoad("rewarded interstitial load failed");
}

void EditorMediation::ShowRewarded() {
    isRewardedAvailable = false;
    OnRewardedShow();
}

// Separate from closing, so an ad closed without this call raises no reward.
void EditorMediation::CompleteRewarded() {
    OnRewardedUserEarnedReward();
    OnRewardedAdPaid("rewarded", 1234, "editor", "placement", "adFormat");
}

void EditorMediation::CloseRewarded() {
    OnRewardedClosed();
}

// Availability is run-time state that Fields leaves out; after deserialising, a new load is needed
// before either ad reports available.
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

// Listeners hear show, reward, paid and closed in that order, all before the call returns.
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

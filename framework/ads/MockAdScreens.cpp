/*
 * Opens and closes the simulated ad screens by switching the picture's object on and off; there is
 * no separate open flag. A button click runs the screen's handler, which hides the picture first
 * and then raises the mock events, while EditorAds' handlers forward closes and completions to the
 * mediation. The banner connects no buttons and instead publishes the height it covers. References
 * and events left unset are skipped.
 */
#include "framework/ads/MockAdScreens.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune::Ads {

void MockAdScreen::Initialize() {
    BaseMono::Initialize();
    HideImage();
}

void MockAdScreen::OnShow() {
    if (auto* i = image.Get()) i->Owner().SetActive(true);
}

bool MockAdScreen::IsOpen() const {
    auto* i = image.Get();
    return i && i->Owner().ActiveSelf();
}

void MockAdScreen::HideImage() {
    if (auto* i = image.Get()) i->Owner().SetActive(false);
}

void MockAdScreen::Connect(Engine::Ref<Engine::UI::Button>& button, std::function<void()> onClick) {
    // Handlers add up, so Initialize should run once per screen, or one click would act twice.
    if (auto* b = button.Get()) b->onClick.Add(std::move(onClick));
}

void MockAdScreen::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("image", image);
}

void BannerMockUI::Initialize() {
    HideImage();
    Report();
}

void BannerMockUI::OnHide() {
    HideImage();
    Report();
}

void BannerMockUI::DoDisable() {
    MockAdScreen::DoDisable();
    // Writes 0 itself instead of calling Report, because the picture's object can still be active
    // here and IsOpen would then count it as showing.
    if (bannerHeight && bannerHeight->Value() != 0.f) bannerHeight->SetValue(0.f);
}

void BannerMockUI::CanvasUpdate() {
    Report();
}

void BannerMockUI::Report() {
    if (!bannerHeight) return;
    float covered = 0.f;
    // IsOpen is true only with a picture set, so image needs no check inside. The highest corner
    // wins: corners at 0 and 150 give 150.
    if (IsOpen()) {
        // The strip's canvas is an overlay one: world space is the screen in pixels.
        for (const Engine::Vector3& c : Engine::UI::RectOf(image->Owner()).WorldCorners())
            covered = std::max(covered, c.y);
    }
    if (covered != bannerHeight->Value()) bannerHeight->SetValue(covered);
}

void BannerMockUI::Fields(Engine::FieldVisitor& f) {
    MockAdScreen::Fields(f);
    f("bannerHeight", bannerHeight);
}

void InterstitialMockUI::Initialize() {
    MockAdScreen::Initialize();
    Connect(closeButton, [this] { OnClose(); });
}

void InterstitialMockUI::OnClose() {
    HideImage();
    if (adsCloseInterstitialMockEvent) adsCloseInterstitialMockEvent->Raise();
}

void InterstitialMockUI::Fields(Engine::FieldVisitor& f) {
    MockAdScreen::Fields(f);
    f("adsCloseInterstitialMockEvent", adsCloseInterstitialMockEvent);
    f("closeButton", closeButton);
}

void RewardMockUI::Initialize() {
    MockAdScreen::Initialize();
    Connect(completeButton, [this] { OnComplete(); });
    Connect(cancelButton, [this] { OnCancel(); });
}

void RewardMockUI::OnComplete() {
    HideImage();
    // Completion is raised before the close, so the reward is reported while the ad still counts
    // as open; cancelling raises only the close.
    if (adsCompleteRewardMockEvent) adsCompleteRewardMockEvent->Raise();
    if (adsCloseRewardMockEvent) adsCloseRewardMockEvent->Raise();
}

void RewardMockUI::OnCancel() {
    HideImage();
    if (adsCloseRewardMockEvent) adsCloseRewardMockEvent->Raise();
}

void RewardMockUI::Fields(Engine::FieldVisitor& f) {
    MockAdScreen::Fields(f);
    f("adsCompleteRewardMockEvent", adsCompleteRewardMockEvent);
    f("adsCloseRewardMockEvent", adsCloseRewardMockEvent);
    f("completeButton", completeButton);
    f("cancelButton", cancelButton);
}

void EditorAds::OnCloseReward() {
    if (mediation) mediation->OnRewardedClosed();
}

void EditorAds::OnCompleteReward() {
    if (mediation) mediation->CompleteRewarded();
}

void EditorAds::OnCloseInterstitial() {
    if (mediation) mediation->CloseInterstitial();
}

void EditorAds::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("mediation", mediation);
}

}  // namespace Kestrune::Ads

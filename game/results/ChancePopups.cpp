/*
 * Offers the player another chance in return for a rewarded ad, or the way home. BeforeShow picks
 * the buttons from the chances left. RequestAd leads through the ad callbacks to OnAdCompleted,
 * which raises the request event and dismisses the popup, while GiveUp raises the loading screen
 * event. The flags adPending_ and leaving_ block repeated requests and exits. LosePopup and
 * TimeoutPopup share this flow and add fields of their own.
 */
#include "game/results/ChancePopups.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "framework/ui/BasePopupController.h"

namespace Cragwatch::UI {

void ChancePopup::CommonFields(Engine::FieldVisitor& f) {
    f("showRewardedEvent", showRewardedEvent);
    f("loadingScreenEvent", loadingScreenEvent);
    f("gameMode", gameMode);
    f("analyticFailedChapterEvent", analyticFailedChapterEvent);
    f("adsBtn", adsBtn);
    f("noThanksBtn", noThanksBtn);
    f("returnHomeBtn", returnHomeBtn);
    f("noAdsText", noAdsText);
    f("offerText", offerText);
    f("endText", endText);
    f("homeScene", homeScene);
    f("homeMinLoadTime", homeMinLoadTime);
}

void ChancePopup::SetUpButtons() {
    if (adsBtn) adsBtn->m_OnClick.AddListener([this] { RequestAd(); });
    // This button and returnHomeBtn do the same; BeforeShow activates one or the other, depending
    // on whether chances are left.
    if (noThanksBtn) noThanksBtn->m_OnClick.AddListener([this] { GiveUp(); });
    if (returnHomeBtn) returnHomeBtn->m_OnClick.AddListener([this] { GiveUp(); });
}

void ChancePopup::BeforeShow(const std::any&) {
    auto* chances = Chances();
    bool left = chances && chances->Value() > 0;
    if (adsBtn) adsBtn->Owner().SetActive(left);
    if (noThanksBtn) noThanksBtn->Owner().SetActive(left);
    if (returnHomeBtn) returnHomeBtn->Owner().SetActive(!left);
    if (offerText) offerText->SetActive(left);
    if (endText) endText->SetActive(!left);
    if (noAdsText) noAdsText->SetActive(false);
    // adPending_ is not reset here: a request still open from an earlier showing blocks a new one
    // until its OnEnded arrives.
    leaving_ = false;
}

void ChancePopup::RequestAd() {
    auto* chances = Chances();
    if (adPending_ || leaving_ || !chances || chances->Value() <= 0) return;
    if (noAdsText) noAdsText->SetActive(false);
    // Without an ads service nothing would ever answer the request.
    if (!showRewardedEvent || showRewardedEvent->ListenerCount() == 0) {
        if (noAdsText) noAdsText->SetActive(true);
        return;
    }
    // Set before Raise: if the ad ends during that call, OnEnded clears the flag, and setting it
    // afterwards would block later requests.
    adPending_ = true;
    // A callback may come after the popup is gone, so each one asks self for it and does nothing
    // on null.
    Engine::Ref<ChancePopup> self(this);
    Kestrune::Events::AdsShowRewardedData request;
    request.OnCompleted = [self] {
        if (ChancePopup* p = self.Get()) p->OnAdCompleted();
    };
    request.OnNotAvailable = [self] {
        ChancePopup* p = self.Get();
        if (p && p->noAdsText) p->noAdsText->SetActive(true);
    };
    // Lifts the block whatever the outcome; the other two callbacks leave adPending_ set.
    request.OnEnded = [self](Kestrune::Events::AdsRewardedOutcome) {
        if (ChancePopup* p = self.Get()) p->adPending_ = false;
    };
    showRewardedEvent->Raise(request);
}

void ChancePopup::OnAdCompleted() {
    // Only a popup that is up answers: a late completion after leaving asks for nothing.
    if (!Controller()) return;
    const auto& stack = Controller()->Stack();
    if (std::find(stack.begin(), stack.end(), this) == stack.end()) return;
    if (auto* e = RequestEvent()) e->Raise();
    Controller()->Dismiss(*this, false);
}

void ChancePopup::GiveUp() {
    if (leaving_) return;
    // Set before anything is raised, so a second click cannot report the failed chapter twice. It
    // also stops RequestAd until the next BeforeShow.
    leaving_ = true;
    GameMode* mode = gameMode ? gameMode->Value() : nullptr;
    if (analyticFailedChapterEvent && mode) {
        Kestrune::Events::DictionaryData data;
        data.Set("Failed_Chapter", std::any(mode->Id()));
        analyticFailedChapterEvent->Raise(data);
    }
    if (loadingScreenEvent) loadingScreenEvent->Raise({false, homeScene, homeMinLoadTime, {}});
}

void LosePopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    // CommonFields does not visit the BasePopup fields, hence the separate call before it.
    CommonFields(f);
    f("requestReviveEvent", requestReviveEvent);
    f("reviveAdsTime", reviveAdsTime);
}

void LosePopup::Setup() {
    SetUpButtons();
}

void TimeoutPopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    CommonFields(f);
    f("reviveTimeoutAdsTime", reviveTimeoutAdsTime);
    f("requestExtraTimeEvent", requestExtraTimeEvent);
}

void TimeoutPopup::Setup() {
    SetUpButtons();
}

}  // namespace Cragwatch::UI

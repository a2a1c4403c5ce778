// The popups of a lost match that offer one more chance through a rewarded ad: the lose
// popup (a revive after being caught) and the time-out popup (30 more seconds). Each match
// allows one of each; the launcher counts them down. Refusing, or having no chance left,
// reports the failed chapter and goes home.
#pragma once

#include <string>

#include "framework/events/Events.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/Buttons.h"
#include "framework/variables/Variables.h"
#include "game/progression/GameMode.h"

namespace Cragwatch::UI {

// What the two popups share; each names its own counter and request event.
class ChancePopup : public Kestrune::UI::BasePopup {
public:
    Kestrune::Events::AdsShowRewardedEvent* showRewardedEvent = nullptr;
    Kestrune::Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    GameModeVariable* gameMode = nullptr;
    Kestrune::Events::DictionaryEvent* analyticFailedChapterEvent = nullptr;
    Engine::Ref<Kestrune::UI::RippleButton> adsBtn;
    Engine::Ref<Kestrune::UI::RippleButton> noThanksBtn;
    Engine::Ref<Kestrune::UI::RippleButton> returnHomeBtn;
    // Shown when no ad could be played; the buttons stay as they were.
    Engine::Ref<Engine::SceneObject> noAdsText;
    // What the popup says while a chance is left, and once none is.
    Engine::Ref<Engine::SceneObject> offerText;
    Engine::Ref<Engine::SceneObject> endText;
    std::string homeScene = "HomeScene";
    float homeMinLoadTime = 1.f;

    void BeforeShow(const std::any& data) override;
    // True while a requested ad has not ended.
    bool AdPending() const { return adPending_; }

protected:
    void SetUpButtons();
    // The ad button: a rewarded ad whose completion raises the request and dismisses the
    // popup at once, resuming the one below.
    void RequestAd();
    // No thanks / return home.
    void GiveUp();
    virtual Kestrune::Variables::IntegerVariable* Chances() const = 0;
    virtual Kestrune::Events::Event* RequestEvent() const = 0;
    void CommonFields(Engine::FieldVisitor& f);

private:
    void OnAdCompleted();
    bool adPending_ = false;
    bool leaving_ = false;
};

class LosePopup : public ChancePopup {
public:
    // Authored, in declared order (the shared ones above sit among them).
    Kestrune::Events::Event* requestReviveEvent = nullptr;
    Kestrune::Variables::IntegerVariable* reviveAdsTime = nullptr;

    void Setup() override;
    void OnAdsRevive() { RequestAd(); }
    void OnNoThanks() { GiveUp(); }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    Kestrune::Variables::IntegerVariable* Chances() const override { return reviveAdsTime; }
    Kestrune::Events::Event* RequestEvent() const override { return requestReviveEvent; }
};

class TimeoutPopup : public ChancePopup {
public:
    Kestrune::Variables::IntegerVariable* reviveTimeoutAdsTime = nullptr;
    Kestrune::Events::Event* requestExtraTimeEvent = nullptr;

    void Setup() override;
    void OnAdsRevive() { RequestAd(); }
    void OnClick() { GiveUp(); }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    Kestrune::Variables::IntegerVariable* Chances() const override { return reviveTimeoutAdsTime; }
    Kestrune::Events::Event* RequestEvent() const override { return requestExtraTimeEvent; }
};

}  // namespace Cragwatch::UI

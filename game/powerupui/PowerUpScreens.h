// The pre-match power-up offer. Each panel shows one offered power-up; its button either
// asks for a rewarded ad for that power-up or, in the take-all variant, takes it for free.
// The take-all variant allows one free take (the other panels close at once) or, for a
// rewarded ad, every offered power-up. A rewarded ad that does not complete grants nothing
// and leaves the buttons usable; one that cannot be shown says so on the popup.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "framework/events/Events.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/Buttons.h"
#include "game/progression/PowerUp.h"

namespace Cragwatch::UI {

class PowerUpPanel : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Label> text;
    Engine::Ref<Engine::SceneObject> adsBtn;
    Engine::Ref<Engine::SceneObject> got;
    Engine::Ref<Engine::UI::RawImage> icon;
    Kestrune::Events::AdsShowRewardedEvent* showRewardedEvent = nullptr;
    Kestrune::Events::DictionaryEvent* upgradeAbilityEvent = nullptr;
    // The button under adsBtn, and whether it takes the power-up for free (OnGet) instead
    // of asking for an ad (OnClickAds).
    Engine::Ref<Kestrune::UI::RippleButton> button;
    bool getFree = false;

    Engine::Event<> OnGetEvent;
    // Raised when an ad was asked for and none could be shown.
    Engine::Event<> OnNoAdEvent;
    PowerUp* powerUp = nullptr;

    void Initialize() override;
    void Setup(PowerUp* offered);
    // A rewarded ad for this power-up; completed, it switches the power-up on.
    void OnClickAds();
    // The free take: switches the power-up on, raises OnGetEvent and "Upgrade_Ability".
    void OnGet();
    void DisableGet();
    bool Got() const { return got && got->ActiveSelf(); }
    bool Requesting() const { return requesting_; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Grant();
    void SetButtonUsable(bool on);
    bool wired_ = false;
    bool requesting_ = false;
};

class PowerUpPopup : public Kestrune::UI::BasePopup {
public:
    static constexpr float NoticeSeconds = 2.5f;

    Kestrune::Events::Event* onPowerUpPopupDismissedEvent = nullptr;
    PowerUpManager* powerUpManager = nullptr;
    std::vector<Engine::Ref<PowerUpPanel>> powerUpPanels;
    Engine::Ref<Kestrune::UI::RippleButton> closeButton;
    // A short line for "no ad available" (hidden otherwise).
    Engine::Ref<Engine::UI::Label> notice;
    std::string noAdText = "No ad available, try again later";

    void Setup() override;
    void BeforeShow(const std::any& data) override;
    // Dismisses the popup (animated), then raises the offer-dismissed event once per showing.
    void Close() override;
    void ShowNotice();
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    std::vector<PowerUp*> offered_;
    bool open_ = false;
};

class PowerUpPopupTakeAll : public PowerUpPopup {
public:
    Kestrune::Events::AdsShowRewardedEvent* showRewardedEvent = nullptr;
    Kestrune::Events::DictionaryEvent* onClickTakeAllEvent = nullptr;
    Engine::Ref<Engine::SceneObject> adsBtn;
    Engine::Ref<Kestrune::UI::RippleButton> takeAllButton;
    std::vector<PowerUp*> powerUps;

    void Setup() override;
    void BeforeShow(const std::any& data) override;
    void BeforeDismiss() override;
    // "On_Click_Take_All", then a rewarded ad; completed, every panel takes its power-up.
    void TakeAll();
    // One panel was taken for free: no other panel can be taken from this popup.
    void OnGet();
    bool Requesting() const { return requesting_; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Subscribe();
    void Unsubscribe();
    void Unsubscribe(size_t panel);
    std::vector<Engine::Event<>::Token> tokens_;
    bool requesting_ = false;
};

}  // namespace Cragwatch::UI

/*
 * Runs the power-up offer: the popup deals the manager's power-ups to its panels, and each panel
 * hands its own out for free or for a rewarded ad. An ad request is raised as an event carrying
 * two callbacks: OnCompleted grants, OnEnded unlocks the button and reports a missing ad. The
 * take-all popup adds one request that covers every offered panel, and listens to the panels so
 * that a single pick withdraws the other buttons. Its subscriptions last from BeforeShow to
 * BeforeDismiss at most.
 */
#include "game/powerupui/PowerUpScreens.h"

#include "engine/core/Fields.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIRenderer.h"

namespace Cragwatch::UI {

using Kestrune::Events::AdsRewardedOutcome;
using Kestrune::Events::AdsShowRewardedData;

namespace {
void ShowTexture(Engine::UI::RawImage* image, Engine::TextureAsset* asset) {
    if (!image || !asset) return;
    Engine::Texture* tex = asset->Get();
    if (!tex) return;
    image->SetTexture(
        Engine::UI::UIRenderer::Instance().Register(*tex),
        Engine::Vector2(static_cast<float>(tex->Width()), static_cast<float>(tex->Height())));
}
}  // namespace

// --- panel ---

void PowerUpPanel::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("text", text);
    f("adsBtn", adsBtn);
    f("got", got);
    f("icon", icon);
    f("showRewardedEvent", showRewardedEvent);
    f("upgradeAbilityEvent", upgradeAbilityEvent);
    f("button", button);
    f("getFree", getFree);
}

void PowerUpPanel::Initialize() {
    BaseMono::Initialize();
    // The popup calls Initialize itself, so a repeated call must not add a second listener; one
    // tap would then run the handler twice.
    if (wired_) return;
    wired_ = true;
    if (button)
        button->m_OnClick.AddListener([this] {
            // `getFree` is read at each tap, so it can be switched after the wiring.
            if (getFree)
                OnGet();
            else
                OnClickAds();
        });
}

void PowerUpPanel::Setup(PowerUp* offered) {
    powerUp = offered;
    requesting_ = false;
    if (!powerUp) return;
    if (text) text->SetText(powerUp->Desc());
    ShowTexture(icon.Get(), powerUp->Icon());
    if (got) got->SetActive(false);
    if (adsBtn) adsBtn->SetActive(true);
    SetButtonUsable(true);
}

void PowerUpPanel::SetButtonUsable(bool on) {
    if (button) button->isInteractable = on;
}

// Shared by both ways of getting a power-up. It doesn't invoke OnGetEvent; OnGet does that, so a
// panel's own ad reward never reaches the listeners of that event.
void PowerUpPanel::Grant() {
    if (!powerUp) return;
    powerUp->Activate();
    if (adsBtn) adsBtn->SetActive(false);
    if (got) got->SetActive(true);
}

void PowerUpPanel::OnClickAds() {
    if (!powerUp || requesting_ || Got() || !showRewardedEvent) return;
    // Nobody serves ads in this scene: say so rather than wait for an answer that never comes.
    if (showRewardedEvent->ListenerCount() == 0) {
        OnNoAdEvent.Invoke();
        return;
    }
    // Set before Raise, because a listener may answer within the call. Set afterwards, it would
    // overwrite the reset in OnEnded and block further requests.
    requesting_ = true;
    SetButtonUsable(false);
    Engine::Ref<PowerUpPanel> self(this);
    // The panel may be gone (scene change) before the network answers.
    AdsShowRewardedData request;
    request.OnCompleted = [self] {
        if (auto* p = self.Get()) p->Grant();
    };
    request.OnEnded = [self](AdsRewardedOutcome outcome) {
        auto* p = self.Get();
        if (!p) return;
        p->requesting_ = false;
        p->SetButtonUsable(true);
        if (outcome == AdsRewardedOutcome::NotAvailable) p->OnNoAdEvent.Invoke();
    };
    showRewardedEvent->Raise(request);
}

void PowerUpPanel::OnGet() {
    if (!powerUp) return;
    Grant();
    OnGetEvent.Invoke();
    if (upgradeAbilityEvent) {
        Kestrune::Events::DictionaryData data;
        data.Set("Upgrade_Ability", std::any(powerUp->Id()));
        upgradeAbilityEvent->Raise(data);
    }
}

void PowerUpPanel::DisableGet() {
    if (adsBtn) adsBtn->SetActive(false);
}

// --- offer popup ---

void PowerUpPopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("onPowerUpPopupDismissedEvent", onPowerUpPopupDismissedEvent);
    f("powerUpManager", powerUpManager);
    f("powerUpPanels", powerUpPanels);
    f("closeButton", closeButton);
    f("notice", notice);
    f("noAdText", noAdText);
}

void PowerUpPopup::Setup() {
    BasePopup::Setup();
    for (auto& ref : powerUpPanels)
        if (auto* panel = ref.Get()) {
            panel->Initialize();
            panel->OnNoAdEvent.Add([this] { ShowNotice(); });
        }
    if (closeButton) closeButton->m_OnClick.AddListener([this] { Close(); });
    if (notice) notice->Owner().SetActive(false);
}

void PowerUpPopup::BeforeShow(const std::any& data) {
    BasePopup::BeforeShow(data);
    open_ = true;
    if (notice) notice->Owner().SetActive(false);
    // Asks for as many as there are panels. With three panels and two power-ups, the third is
    // hidden and set up with null, which also makes take-all skip it.
    offered_ = powerUpManager ? powerUpManager->GetPowerUp(static_cast<int>(powerUpPanels.size()))
                              : std::vector<PowerUp*>{};
    // A chapter offering fewer power-ups than there are panels leaves the rest hidden.
    for (size_t i = 0; i < powerUpPanels.size(); ++i) {
        auto* panel = powerUpPanels[i].Get();
        if (!panel) continue;
        bool used = i < offered_.size();
        panel->Owner().SetActive(used);
        panel->Setup(used ? offered_[i] : nullptr);
    }
}

void PowerUpPopup::Close() {
    if (!open_) return;
    // Cleared before the base call, so closing again does nothing and the dismissed event goes out
    // once per showing.
    open_ = false;
    BasePopup::Close();
    if (onPowerUpPopupDismissedEvent) onPowerUpPopupDismissedEvent->Raise();
}

void PowerUpPopup::ShowNotice() {
    auto* label = notice.Get();
    if (!label) return;
    label->SetText(noAdText);
    label->Owner().SetActive(true);
    // A timer left from an earlier notice would hide this one too soon, so it is dropped and the
    // full time starts again.
    Engine::TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(label));
    Engine::Ref<Engine::UI::Label> ref(label);
    Engine::Tweens::DelayedCall(NoticeSeconds,
                                [ref] {
                                    if (auto* l = ref.Get()) l->Owner().SetActive(false);
                                })
        .SetUnscaled()
        .SetTarget(label);
}

void PowerUpPopup::OnDestroy() {
    if (auto* label = notice.Get())
        Engine::TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(label));
    BasePopup::OnDestroy();
}

// --- take-all variant ---

void PowerUpPopupTakeAll::Fields(Engine::FieldVisitor& f) {
    PowerUpPopup::Fields(f);
    f("showRewardedEvent", showRewardedEvent);
    f("onClickTakeAllEvent", onClickTakeAllEvent);
    f("adsBtn", adsBtn);
    f("takeAllButton", takeAllButton);
}

void PowerUpPopupTakeAll::Setup() {
    PowerUpPopup::Setup();
    if (takeAllButton) takeAllButton->m_OnClick.AddListener([this] { TakeAll(); });
}

void PowerUpPopupTakeAll::BeforeShow(const std::any& data) {
    PowerUpPopup::BeforeShow(data);
    powerUps = offered_;
    requesting_ = false;
    if (adsBtn) adsBtn->SetActive(true);
    if (takeAllButton) takeAllButton->isInteractable = true;
    // Has to follow the base BeforeShow, which gives the panels their power-ups: Subscribe passes
    // over panels without one.
    Subscribe();
}

void PowerUpPopupTakeAll::BeforeDismiss() {
    Unsubscribe();
    PowerUpPopup::BeforeDismiss();
}

void PowerUpPopupTakeAll::Subscribe() {
    Unsubscribe();
    // Slot i belongs to panel i, and 0 marks a panel not listened to. The panel list must
    // therefore keep its order and size while subscribed.
    tokens_.assign(powerUpPanels.size(), 0);
    for (size_t i = 0; i < powerUpPanels.size(); ++i)
        if (auto* panel = powerUpPanels[i].Get(); panel && panel->powerUp)
            tokens_[i] = panel->OnGetEvent.Add([this] { OnGet(); });
}

void PowerUpPopupTakeAll::Unsubscribe(size_t i) {
    if (i >= tokens_.size() || !tokens_[i]) return;
    if (auto* panel = powerUpPanels[i].Get()) panel->OnGetEvent.Remove(tokens_[i]);
    tokens_[i] = 0;
}

void PowerUpPopupTakeAll::Unsubscribe() {
    for (size_t i = 0; i < tokens_.size(); ++i) Unsubscribe(i);
    tokens_.clear();
}

// Reached when one panel is taken by itself: all panels lose their button, and the popup stops
// listening until it is shown again.
void PowerUpPopupTakeAll::OnGet() {
    for (auto& ref : powerUpPanels)
        if (auto* panel = ref.Get()) panel->DisableGet();
    Unsubscribe();
}

void PowerUpPopupTakeAll::TakeAll() {
    // A hidden `adsBtn` means the offer has already been taken. The click event below goes out
    // before the ad checks, so it also reports taps that lead to no ad.
    if (requesting_ || (adsBtn && !adsBtn->ActiveSelf())) return;
    if (onClickTakeAllEvent) onClickTakeAllEvent->Raise(Kestrune::Events::DictionaryData{});
    if (!showRewardedEvent) return;
    if (showRewardedEvent->ListenerCount() == 0) {
        ShowNotice();
        return;
    }
    requesting_ = true;
    if (takeAllButton) takeAllButton->isInteractable = false;
    Engine::Ref<PowerUpPopupTakeAll> self(this);
    AdsShowRewardedData request;
    request.OnCompleted = [self] {
        auto* p = self.Get();
        if (!p) return;
        if (p->adsBtn) p->adsBtn->SetActive(false);
        for (size_t i = 0; i < p->powerUpPanels.size(); ++i) {
            // Each panel is unsubscribed just before its OnGet. Otherwise its event would reach
            // the popup's own OnGet, which treats it as a single pick and withdraws every button.
            p->Unsubscribe(i);
            if (auto* panel = p->powerUpPanels[i].Get(); panel && panel->powerUp) panel->OnGet();
        }
        p->tokens_.clear();
    };
    request.OnEnded = [self](AdsRewardedOutcome outcome) {
        auto* p = self.Get();
        if (!p) return;
        p->requesting_ = false;
        // The button becomes usable after a success too, but the hidden `adsBtn` then stops
        // TakeAll at its first check.
        if (p->takeAllButton) p->takeAllButton->isInteractable = true;
        if (outcome == AdsRewardedOutcome::NotAvailable) p->ShowNotice();
    };
    showRewardedEvent->Raise(request);
}

}  // namespace Cragwatch::UI

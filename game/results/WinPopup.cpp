/*
 * Works out a won match's reward, shows it and pays it into the coin balance. BeforeShow computes
 * totalBonus, Tick keeps adsMult in step with the slot under the moving arrow, and OnAds stops the
 * arrow and asks for an ad. A completed ad pays the multiplied total; otherwise AfterDismissed
 * pays the plain total. Both paths go through Pay and check paid_ and receivedAdsBonus, which
 * nothing here resets, so one popup object pays at most once.
 */
#include "game/results/WinPopup.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/ui/Layout.h"
#include "framework/sceneflow/Launcher.h"
#include "game/results/WinReward.h"
#include "game/runners/Runner.h"

namespace Cragwatch::UI {

using namespace Reward;

namespace {
void SetText(Engine::Ref<Engine::UI::Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}
void SetActive(Engine::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void WinPopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("gameMode", gameMode);
    f("gold", gold);
    f("player", player);
    f("showRewardedEvent", showRewardedEvent);
    f("loadingScreenEvent", loadingScreenEvent);
    f("extraMoney", extraMoney);
    f("goldContent", goldContent);
    f("analyticCompletedChapterEvent", analyticCompletedChapterEvent);
    f("playName", playName);
    f("lineContent", lineContent);
    f("chapterBonusText", chapterBonusText);
    f("objectiveCountText", objectiveCountText);
    f("objectiveBonusText", objectiveBonusText);
    f("powerUpBonusText", powerUpBonusText);
    f("powerUpBonus", powerUpBonus);
    f("totalBonusText", totalBonusText);
    f("adsButtonBonusText", adsButtonBonusText);
    f("adsBonus", adsBonus);
    f("adsBonusText", adsBonusText);
    f("adsBtn", adsBtn);
    f("anchorPositionX", anchorPositionX);
    f("mult", mult);
    f("multText", multText);
    f("animator", animator);
    f("arrow", arrow);
    f("continueBtn", continueBtn);
    f("noAdsText", noAdsText);
    f("homeScene", homeScene);
    f("homeMinLoadTime", homeMinLoadTime);
}

void WinPopup::Setup() {
    if (adsBtn) adsBtn->m_OnClick.AddListener([this] { OnAds(); });
    if (continueBtn) continueBtn->m_OnClick.AddListener([this] { Close(); });
}

void WinPopup::BeforeShow(const std::any&) {
    GameMode* mode = gameMode ? gameMode->Value() : nullptr;
    if (analyticCompletedChapterEvent && mode) {
        Kestrune::Events::DictionaryData data;
        data.Set("Completed_Chapter", std::any(mode->Id()));
        analyticCompletedChapterEvent->Raise(data);
    }
    Runner* runner = player ? player->Value() : nullptr;
    RunnerStatus* status = runner ? runner->Status : nullptr;
    SetText(playName, status ? status->Name : std::string());
    // Missing references do not stop the popup: without a runner status the delivered count is 0,
    // without a mode both bonuses are 0, and without the power-up the factor is 1.
    int delivered = status ? status->Score : 0;

    ShortDouble chapterBonus = mode ? mode->GetBonus() : ShortDouble(0);
    ShortDouble scoreBonus = mode ? mode->ScoreBonus() : ShortDouble(0);
    double m = extraMoney ? static_cast<double>(extraMoney->Value) : 1.0;
    totalBonus = WinTotal(chapterBonus, delivered, scoreBonus, m);

    SetText(chapterBonusText, CoinText(chapterBonus));
    SetText(objectiveCountText, ObjectiveCountText(delivered));
    SetText(objectiveBonusText, CoinText(ObjectiveBonus(delivered, scoreBonus)));
    SetText(powerUpBonusText, MultiplierText(m));
    SetActive(powerUpBonus.Get(), ShowsPowerUpRow(m));
    SetText(totalBonusText, TotalCoinText(totalBonus));
    SetText(adsButtonBonusText, AmountText(totalBonus));
    SetActive(adsBonus.Get(), false);
    SetActive(noAdsText.Get(), false);
    // Labels and multipliers are separate authored lists, so the loop stops at the shorter one.
    for (size_t i = 0; i < multText.size() && i < mult.size(); ++i)
        SetText(multText[i], MultiplierText(mult[i]));
    // The layouts are rebuilt last, after the texts and the visible rows they have to fit are set.
    Rebuild(lineContent);
    Rebuild(goldContent);
}

void WinPopup::Tick() {
    if (!arrow) return;
    int slot = SlotAt(arrow->AnchoredPosition().x, anchorPositionX);
    // Outside the slots, adsMult keeps the last slot's value. With edges 0, 100, 200 and
    // multipliers 2, 3, an arrow at 120 is in slot 1, so a total of 50 shows as x3 = 150; at 200
    // the button still shows 150.
    if (slot < 0 || static_cast<size_t>(slot) >= mult.size()) return;
    adsMult = mult[static_cast<size_t>(slot)];
    SetText(adsButtonBonusText, AmountText(adsMult * totalBonus));
}

void WinPopup::OnAds() {
    // One request at a time, and none once the reward is in.
    if (adPending_ || receivedAdsBonus || paid_) return;
    // The arrow must stand still before the request goes out: Tick goes on reading its position,
    // and OnAdCompleted pays by the multiplier found there.
    SetArrowRunning(false);
    SetActive(noAdsText.Get(), false);
    // Without an ads service nothing would ever answer: the player would wait forever.
    if (!showRewardedEvent || showRewardedEvent->ListenerCount() == 0) {
        OnAdNotAvailable();
        return;
    }
    // Set before Raise, so that a listener which ends the ad within the call clears the flag for
    // good instead of having it set again afterwards.
    adPending_ = true;
    // Leaving now would pay the base reward with the ad still on screen.
    if (continueBtn) continueBtn->isInteractable = false;
    // The callbacks may come after the popup is gone, so each one looks it up again through this
    // reference and does nothing if it gets null.
    Engine::Ref<WinPopup> self(this);
    Kestrune::Events::AdsShowRewardedData request;
    request.OnCompleted = [self] {
        if (WinPopup* p = self.Get()) p->OnAdCompleted();
    };
    request.OnClosed = [self] {
        if (WinPopup* p = self.Get()) p->OnAdClosed();
    };
    request.OnNotAvailable = [self] {
        if (WinPopup* p = self.Get()) p->OnAdNotAvailable();
    };
    // The end of the ad only unlocks the popup again; whether it pays is decided by OnCompleted.
    request.OnEnded = [self](Kestrune::Events::AdsRewardedOutcome) {
        WinPopup* p = self.Get();
        if (!p) return;
        p->adPending_ = false;
        if (p->continueBtn) p->continueBtn->isInteractable = true;
    };
    showRewardedEvent->Raise(request);
}

void WinPopup::OnAdCompleted() {
    // A repeated completion, or one that comes after the dismissal has paid, must not pay a second
    // time.
    if (receivedAdsBonus || paid_) return;
    receivedAdsBonus = true;
    if (animator) {
        animator->SetEnabled(false);
        animator->Owner().SetActive(false);
    }
    if (adsBtn) adsBtn->Owner().SetActive(false);
    // Fixes the multiplier before paying. With slots 2, 3, 5, an arrow that has reached no slot
    // leaves adsMult at 0, which becomes 2 here; a total of 50 then pays 100.
    adsMult = PaidAdMultiplier(adsMult, mult);
    ShortDouble amount = adsMult * totalBonus;
    Pay(amount, "win reward by ad");
    SetActive(adsBonus.Get(), true);
    SetText(adsBonusText, MultiplierText(adsMult));
    SetText(totalBonusText, AmountText(amount));
    Rebuild(lineContent);
}

void WinPopup::OnAdClosed() {
    // After a completed ad the arrow stays stopped, because the reward is settled; only an ad
    // closed without reward lets the player aim again.
    if (!receivedAdsBonus) SetArrowRunning(true);
}

void WinPopup::OnAdNotAvailable() {
    if (receivedAdsBonus) return;
    SetArrowRunning(true);
    SetActive(noAdsText.Get(), true);
}

void WinPopup::AfterDismissed() {
    // The payment comes before the loading event, so the coins are in the balance and saved before
    // the way home starts.
    if (!paid_ && !receivedAdsBonus) Pay(totalBonus, "win reward");
    paid_ = true;
    if (loadingScreenEvent) loadingScreenEvent->Raise({false, homeScene, homeMinLoadTime, {}});
}

void WinPopup::SetArrowRunning(bool on) {
    if (animator) animator->SetEnabled(on);
}

void WinPopup::Pay(const ShortDouble& amount, const char* moment) {
    // Marked as paid before the balance is checked, so a missing balance logs one error and is not
    // tried again.
    paid_ = true;
    if (!gold) {
        Engine::Log::Error("WinPopup: no coin balance to pay into");
        return;
    }
    gold->SetValue(gold->Value() + amount);
    // Coins earned are kept at once, not at the next pause.
    Kestrune::Core::SaveGameData(moment);
}

void WinPopup::Rebuild(Engine::Ref<Engine::UI::RectTransform>& rect) {
    if (rect) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

bool AnchoredPositionReceiver::SetAnimatedFloat(std::string_view property, float value) {
    auto* rect = Owner().GetComponent<Engine::UI::RectTransform>();
    if (!rect) return false;
    // Starts from the current position and changes one axis, so a clip that drives x leaves y
    // alone. An unknown property returns false and moves nothing.
    Engine::Vector2 p = rect->AnchoredPosition();
    if (property == "anchoredPosition.x")
        p.x = value;
    else if (property == "anchoredPosition.y")
        p.y = value;
    else
        return false;
    rect->SetAnchoredPosition(p);
    return true;
}

}  // namespace Cragwatch::UI

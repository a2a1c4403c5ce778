/*
 * Connects the launcher's popup events to handlers, each through its own relay object. Unattended,
 * a lost or timed-out match is answered inside the event call itself; in a window the handler only
 * records which choice is pending and shows the banner, and WindowKeys settles it on a later
 * frame. The power-up offer and the win are handled at once in both modes. Paths that end the
 * match go through the director's Finish, while revive and extra time go back to the launcher.
 */
#include "app/cragwatch/match/PopupAnswers.h"

#include <SDL.h>

#include "app/cragwatch/match/MatchDirector.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "framework/storage/GameData.h"
#include "game/hud/HudTexts.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/runners/Runner.h"

namespace Cragwatch::App::Match {

using Engine::Time;

// The event is given the relay's address, so adding and removing must use the same relay member.
// The function is set before subscribing because Relay::OnEventRaised calls it without checking
// that it is filled.
void PopupAnswers::Listen(Kestrune::Events::Event* e, Relay& r, void (PopupAnswers::*op)(),
                          bool add) {
    if (!e) return;
    r.f = [this, op] { (this->*op)(); };
    if (add)
        e->AddListener(&r);
    else
        e->RemoveListener(&r);
}

void PopupAnswers::ListenEvents() {
    if (!launcher) return;
    Listen(launcher->showPowerUpPopupEvent, offer_, &PopupAnswers::OnPowerUpOffer, true);
    Listen(launcher->showWinPopupEvent, win_, &PopupAnswers::OnWinPopup, true);
    Listen(launcher->showLosePopupEvent, lose_, &PopupAnswers::OnLosePopup, true);
    Listen(launcher->showTimeoutPopupEvent, timeout_, &PopupAnswers::OnTimeoutPopup, true);
}

void PopupAnswers::StopListenEvents() {
    if (!launcher) return;
    Listen(launcher->showPowerUpPopupEvent, offer_, &PopupAnswers::OnPowerUpOffer, false);
    Listen(launcher->showWinPopupEvent, win_, &PopupAnswers::OnWinPopup, false);
    Listen(launcher->showLosePopupEvent, lose_, &PopupAnswers::OnLosePopup, false);
    Listen(launcher->showTimeoutPopupEvent, timeout_, &PopupAnswers::OnTimeoutPopup, false);
}

void PopupAnswers::OnPowerUpOffer() {
    if (!launcher->powerUpManager) return;
    // The take-all ad, completed: every offered power-up switches on.
    auto offer = launcher->powerUpManager->GetPowerUp(3);
    std::string names;
    for (PowerUp* p : offer) {
        p->Activate();
        names += (names.empty() ? "" : ", ") + p->Id();
    }
    director->Say("power-ups: " + (names.empty() ? std::string("none") : names));
    launcher->OnPowerUpPopupClosePopup();
}

void PopupAnswers::OnWinPopup() {
    GameMode* mode = launcher->gameMode;
    // The player's own score replaces the delivered variable whenever a player with a status
    // exists; the variable is only the fallback, and 0 stands in without either.
    int d = delivered ? delivered->Value() : 0;
    if (launcher->player && launcher->player->Status) d = launcher->player->Status->Score;
    double m = launcher->powerUpManager && launcher->powerUpManager->x2WinReward
                   ? launcher->powerUpManager->x2WinReward->Value
                   : 1.0;
    // A zero or negative multiplier counts as 1, so it can't wipe out the reward or turn it into a
    // charge.
    if (m <= 0.0) m = 1.0;
    auto total = UI::WinTotal(mode->bonus, d, mode->scoreBonus, m);
    // The autopilot watches the ad; it pays at least the bar's first slot.
    const float slots[] = {2.f, 3.f, 5.f, 3.f, 2.f};
    double ad = unattended ? UI::AdMultiplierFloor(slots) : 1.0;
    auto paid = total * Kestrune::DataTypes::ShortDouble(ad);
    // The gold is added and saved before Finish, which can already move on to the next match.
    if (gold) gold->SetValue(gold->Value() + paid);
    Kestrune::DataStorage::GameData::Save();
    // The line prints its own "x", so the first character of the multiplier text is dropped.
    director->Say("reward: " + paid.ToString() + " coins (x" + UI::MultiplierText(ad).substr(1) +
                  ")");
    director->Finish("win");
}

void PopupAnswers::OnLosePopup() {
    bool offer = launcher->reviveAdsTime && launcher->reviveAdsTime->Value() > 0;
    if (!unattended) {
        // In a window nothing is decided here: the match waits on this choice until WindowKeys
        // sees a key.
        choice_ = Choice::Revive;
        if (banner) banner(offer ? "被淘汰!  R: 看广告复活   Enter: 结束" : "被淘汰!  Enter: 结束");
        return;
    }
    if (offer) {
        director->Say("revive by ad");
        launcher->OnRequestRevive();
        return;
    }
    director->Finish("lose");
}

void PopupAnswers::OnTimeoutPopup() {
    bool offer = launcher->reviveTimeoutAdsTime && launcher->reviveTimeoutAdsTime->Value() > 0;
    if (!unattended) {
        choice_ = Choice::ExtraTime;
        if (banner)
            banner(offer ? "时间到!  E: 看广告 +30 秒   Enter: 结束" : "时间到!  Enter: 结束");
        return;
    }
    if (offer) {
        director->Say("extra time by ad: 30 s");
        launcher->OnRequestExtraTime();
        return;
    }
    director->Finish("timeout");
}

void PopupAnswers::EarlyTick() {
    if (!unattended && launcher && director) WindowKeys();
}

void PopupAnswers::WindowKeys() {
    auto& in = Engine::Input::Instance();
    // A pending choice returns early, so Esc can't pause while a result banner is up. The choice
    // is cleared before calling out, so a popup event raised during that call can set a new one
    // without it being overwritten.
    if (choice_ == Choice::Revive) {
        // The count is read again at the key press, not remembered from when the banner appeared.
        // At zero R does nothing, and Enter still ends the match.
        if (in.GetKeyDown(SDL_SCANCODE_R) && launcher->reviveAdsTime &&
            launcher->reviveAdsTime->Value() > 0) {
            choice_ = Choice::None;
            if (banner) banner("");
            launcher->OnRequestRevive();
        } else if (in.GetKeyDown(SDL_SCANCODE_RETURN)) {
            choice_ = Choice::None;
            director->Finish("lose");
        }
        return;
    }
    if (choice_ == Choice::ExtraTime) {
        if (in.GetKeyDown(SDL_SCANCODE_E) && launcher->reviveTimeoutAdsTime &&
            launcher->reviveTimeoutAdsTime->Value() > 0) {
            choice_ = Choice::None;
            if (banner) banner("");
            launcher->OnRequestExtraTime();
        } else if (in.GetKeyDown(SDL_SCANCODE_RETURN)) {
            choice_ = Choice::None;
            director->Finish("timeout");
        }
        return;
    }
    if (in.GetKeyDown(SDL_SCANCODE_ESCAPE) && !director->Finished()) {
        paused_ = !paused_;
        Time::SetTimeScale(paused_ ? 0.f : 1.f);
        if (banner) banner(paused_ ? "暂停  Esc: 继续" : "");
    }
}

}  // namespace Cragwatch::App::Match

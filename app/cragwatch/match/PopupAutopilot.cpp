/*
 * Polls the popups every tick instead of listening for their events. Unattended, each popup goes
 * through a small state machine: wait until it has been up long enough, press its button once,
 * then wait for the ad request to settle before reporting to the director. In a window it presses
 * nothing and only remembers which result popup was last shown, reporting it when that popup is
 * gone. Once the director has finished, Tick does nothing more.
 */
#include "app/cragwatch/match/PopupAutopilot.h"

#include <SDL.h>

#include "app/cragwatch/match/MatchDirector.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/hud/GamePopup.h"
#include "game/hud/HudTexts.h"
#include "game/match/launcher/GameLauncher.h"
#include "game/powerupui/PowerUpScreens.h"
#include "game/results/ChancePopups.h"
#include "game/results/WinPopup.h"

namespace Cragwatch::App::Match {

// The cache slot is picked by type, so P must be one of the tuple's popup types, each listed once.
// A failed search leaves the slot null and is tried again at the next call.
template <class P>
P* PopupAutopilot::Popup() const {
    // The controller makes its popups once and keeps them as long as it lives: looked up
    // until found, then kept (a search of its whole tree each frame grew with the crowd).
    P*& cached = std::get<P*>(popups_);
    if (!cached && controller) cached = controller->Owner().GetComponentInChildren<P>(true);
    return cached;
}

template <class P>
P* PopupAutopilot::Shown() const {
    P* p = Popup<P>();
    return p && p->Owner().ActiveInHierarchy() && !p->IsAnimating() ? p : nullptr;
}

// Unlike Shown, this also counts a popup in its show or hide animation, so WatchResult doesn't
// take a closing popup for one that has gone.
template <class P>
bool PopupAutopilot::Open() const {
    P* p = Popup<P>();
    return p && p->Owner().ActiveInHierarchy();
}

void PopupAutopilot::ListenEvents() {
    if (homeRequests) homeRequests->AddListener(this);
}

void PopupAutopilot::StopListenEvents() {
    if (homeRequests) homeRequests->RemoveListener(this);
}

void PopupAutopilot::OnEventRaised(const Kestrune::Events::LoadingScreenData&) {
    if (!director) return;
    // Only WatchResult fills shownResult_, so an unattended run has nothing to report here. The
    // result goes in before LetGo cuts the director off from the runners.
    if (!shownResult_.empty()) director->Finish(shownResult_);
    if (fromHome) director->LetGo();
}

// A negative seenAt means the wait hasn't begun. With answerSeconds at 1.0, a popup first seen at
// 10.0 is not ready at 10.5 and is ready at 11.0.
bool PopupAutopilot::Ready(Asked& a) const {
    double now = Engine::Time::RealtimeAsDouble();
    if (a.seenAt < 0.0) a.seenAt = now;
    return now - a.seenAt >= answerSeconds;
}

void PopupAutopilot::Find() {
    if ((controller && rewardScreen) || !scene) return;
    for (const auto& root : scene->Roots()) {
        if (!controller) controller = root->GetComponentInChildren<UI::GamePopupController>(true);
        if (!rewardScreen)
            rewardScreen = root->GetComponentInChildren<Kestrune::Ads::RewardMockUI>(true);
    }
}

void PopupAutopilot::WatchResult() {
    // A revive or extra time sets the match going again, so the remembered result is dropped and
    // can't be reported later.
    if (!launcher->Ended()) {
        shownResult_.clear();
        return;
    }
    if (Shown<UI::WinPopup>())
        shownResult_ = "win";
    else if (Shown<UI::LosePopup>())
        shownResult_ = "lose";
    else if (Shown<UI::TimeoutPopup>())
        shownResult_ = "timeout";
    else if (!shownResult_.empty() && !Open<UI::WinPopup>() && !Open<UI::LosePopup>() &&
             !Open<UI::TimeoutPopup>())
        director->Finish(shownResult_);
}

void PopupAutopilot::Tick() {
    if (!launcher || !director || director->Finished()) return;
    Find();
    if (!unattended) {
        if (Engine::Input::Instance().GetKeyDown(SDL_SCANCODE_ESCAPE) && controller &&
            !launcher->Ended())
            controller->ShowPausePopup();
        WatchResult();
        return;
    }
    // The simulated network's rewarded screen waits for a press: Complete, once it has been
    // up a moment.
    if (rewardScreen && rewardScreen->IsOpen()) {
        if (Ready(screen_)) {
            // Reset before completing, so the next ad screen gets a full wait of its own.
            screen_ = {};
            rewardScreen->OnComplete();
        }
    } else {
        screen_ = {};
    }
    if (auto* p = Shown<UI::PowerUpPopupTakeAll>())
        Offer(*p);
    else
        offer_ = {};
    if (auto* p = Shown<UI::WinPopup>()) Win(*p);
    if (auto* p = Shown<UI::LosePopup>())
        Chance(*p, launcher->reviveAdsTime, "revive by ad", "lose", &UI::LosePopup::OnNoThanks);
    else
        lose_ = {};
    if (auto* p = Shown<UI::TimeoutPopup>())
        Chance(*p, launcher->reviveTimeoutAdsTime, "extra time by ad: 30 s", "timeout",
               &UI::TimeoutPopup::OnClick);
    else
        timeout_ = {};
}

void PopupAutopilot::Offer(UI::PowerUpPopupTakeAll& popup) {
    if (!offer_.asked) {
        if (!Ready(offer_)) return;
        offer_.asked = true;
        popup.TakeAll();
        return;
    }
    // Later ticks land here until the ad request is over; done then keeps the power-ups from being
    // reported twice while the popup closes.
    if (offer_.done || popup.Requesting()) return;
    offer_.done = true;
    std::string names;
    if (launcher->powerUpManager)
        for (PowerUp* p : launcher->powerUpManager->PowerUps)
            if (p && p->Activated) names += (names.empty() ? "" : ", ") + p->Id();
    director->Say("power-ups: " + (names.empty() ? std::string("none") : names));
    popup.Close();
}

void PopupAutopilot::Win(UI::WinPopup& popup) {
    if (!win_.asked) {
        if (!Ready(win_)) return;
        win_.asked = true;
        // Taken before the ad starts, because the payment is later measured as the rise in gold.
        goldBefore_ = gold ? static_cast<double>(gold->Value()) : 0.0;
        popup.OnAds();
        return;
    }
    if (win_.done || popup.AdPending()) return;
    win_.done = true;
    if (!popup.Paid()) {
        // No ad could be shown: the reward is paid as the popup closes.
        director->Finish("win");
        popup.Close();
        return;
    }
    double paid = gold ? static_cast<double>(gold->Value()) - goldBefore_ : 0.0;
    double total = static_cast<double>(popup.totalBonus);
    // The multiplier is worked out from what was really paid: a total of 200 with gold going from
    // 1000 to 1600 gives 600 / 200 = 3. A zero total gives 1 instead of a division by zero.
    double m = total > 0.0 ? paid / total : 1.0;
    director->Say("reward: " + Kestrune::DataTypes::ShortDouble(paid).ToString() + " coins (x" +
                  UI::MultiplierText(m).substr(1) + ")");
    director->Finish("win");
    popup.Close();
}

// Shared by the lose and timeout popups, with P choosing which state is used. With a chance left
// it asks for the ad and reports no result; a successful ad is expected to take the popup down,
// which resets the state in Tick. Otherwise it reports the result and calls giveUp.
template <class P>
void PopupAutopilot::Chance(P& popup, Kestrune::Variables::IntegerVariable* chances,
                            const char* said, const char* result, void (P::*giveUp)()) {
    Asked& a = std::is_same_v<P, UI::LosePopup> ? lose_ : timeout_;
    if (!a.asked) {
        if (!Ready(a)) return;
        a.asked = true;
        if (chances && chances->Value() > 0) {
            director->Say(said);
            popup.OnAdsRevive();
            return;
        }
        a.done = true;
        director->Finish(result);
        (popup.*giveUp)();
        return;
    }
    if (a.done || popup.AdPending()) return;
    // The ad could not be shown: the popup is still up, so give up.
    a.done = true;
    director->Finish(result);
    (popup.*giveUp)();
}

}  // namespace Cragwatch::App::Match

// PopupAutopilot: answers the match's popups when nobody plays (headless, a screenshot,
// --autoplay or a replay) by calling the very handler a player's tap calls, the way a player
// who always watches the ad would: the power-up offer's take-all ad, the win popup's ad, the
// revive and extra-time ads while the match still allows one, else "no thanks". It completes
// the simulated network's rewarded screen as an unattended run does. The director hears the
// outcome: the reward paid, and the result once no chance is left.
//
// In a window the player answers with the mouse and Esc opens the pause popup; the result is
// the last result popup shown once it has gone with the match still over.
#pragma once

#include <string>
#include <tuple>

#include "engine/core/Scene.h"
#include "framework/ads/MockAdScreens.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Cragwatch {
class GameLauncher;
namespace UI {
class GamePopupController;
class PowerUpPopupTakeAll;
class WinPopup;
class LosePopup;
class TimeoutPopup;
}  // namespace UI
}  // namespace Cragwatch

namespace Cragwatch::App::Match {

class MatchDirector;

class PopupAutopilot
    : public Kestrune::Core::BaseMono,
      public Kestrune::Events::IEventListener<Kestrune::Events::LoadingScreenData> {
public:
    GameLauncher* launcher = nullptr;
    MatchDirector* director = nullptr;
    // The match scene: the launcher builds the popups there at its start, after this exists.
    Engine::Scene* scene = nullptr;
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    bool unattended = false;
    // Real seconds a popup or ad screen stays up before it is answered, as a player reads it
    // first (also what lets a screenshot catch it).
    double answerSeconds = 1.0;

    // The popups' requests to go home. Such a request ends the match, and the scene is about
    // to go; a match opened from the command line has no loading screen to take it, so the
    // next match starts instead.
    Kestrune::Events::LoadingScreenEvent* homeRequests = nullptr;
    bool fromHome = false;

    std::string TypeName() const override { return "PopupAutopilot"; }
    void ListenEvents() override;
    void StopListenEvents() override;
    void OnEventRaised(const Kestrune::Events::LoadingScreenData& data) override;
    void Tick() override;

private:
    void Find();
    void WatchResult();
    template <class P>
    P* Popup() const;
    // The popup when it is up and settled (not in its show or hide animation).
    template <class P>
    P* Shown() const;
    template <class P>
    bool Open() const;
    void Offer(UI::PowerUpPopupTakeAll& popup);
    void Win(UI::WinPopup& popup);
    template <class P>
    void Chance(P& popup, Kestrune::Variables::IntegerVariable* chances, const char* said,
                const char* result, void (P::*giveUp)());

    struct Asked {
        bool asked = false, done = false;
        double seenAt = -1.0;  // realtime it was first seen up
    };
    // True once the thing has been up answerSeconds (the first call starts the wait).
    bool Ready(Asked& a) const;
    Asked offer_, win_, lose_, timeout_, screen_;
    UI::GamePopupController* controller = nullptr;
    Kestrune::Ads::RewardMockUI* rewardScreen = nullptr;
    mutable std::tuple<UI::PowerUpPopupTakeAll*, UI::WinPopup*, UI::LosePopup*, UI::TimeoutPopup*>
        popups_{};
    std::string shownResult_;
    double goldBefore_ = 0.0;
};

}  // namespace Cragwatch::App::Match

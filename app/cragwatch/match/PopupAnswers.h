// PopupAnswers: who answers the match's offers and results. Unattended (the autopilot or a
// replay) it answers at once, the way a player who always watches the ad would; in a window
// the player answers with keys while the result banner is up.
//
// Interim: until the match's popups are in the scene this stands in for them (the power-up
// offer switches every offered power-up on, the win pays the reward), and the window's
// banner keys (R: revive by ad, E: extra time by ad, Enter: end, Esc: pause) answer.
#pragma once

#include <functional>
#include <string>

#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Cragwatch {
class GameLauncher;
}

namespace Cragwatch::App::Match {

class MatchDirector;

class PopupAnswers : public Kestrune::Core::BaseMono {
public:
    GameLauncher* launcher = nullptr;
    MatchDirector* director = nullptr;
    bool unattended = false;
    Kestrune::Variables::IntegerVariable* delivered = nullptr;
    Kestrune::Variables::ShortDoubleVariable* gold = nullptr;
    // Shows a line over the match in a window ("" hides it).
    std::function<void(const std::string&)> banner;

    std::string TypeName() const override { return "PopupAnswers"; }
    void ListenEvents() override;
    void StopListenEvents() override;
    void EarlyTick() override;

    void OnPowerUpOffer();
    void OnWinPopup();
    void OnLosePopup();
    void OnTimeoutPopup();

private:
    struct Relay : Kestrune::Events::IEventListener<> {
        std::function<void()> f;
        void OnEventRaised() override { f(); }
    };
    void Listen(Kestrune::Events::Event* e, Relay& r, void (PopupAnswers::*op)(), bool add);
    void WindowKeys();

    enum class Choice { None, Revive, ExtraTime };
    Choice choice_ = Choice::None;
    bool paused_ = false;
    Relay offer_, win_, lose_, timeout_;
};

}  // namespace Cragwatch::App::Match

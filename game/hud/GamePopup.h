// The match scene's popups: the controller that shows each screen when the launcher asks
// for it, and the in-match popup that switches its widgets on phase by phase (lobby, the
// power-up offer closing, the start countdown, the match beginning).
#pragma once

#include <any>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/BasePopupController.h"

namespace Cragwatch::UI {

// Popups are found by their class name here: the result and power-up screens live in
// modules that build on this one.
class GamePopupController : public Kestrune::UI::BasePopupController {
public:
    void ShowGamePopup();
    void ShowPowerUpPopup();
    void ShowWinPopup();
    void ShowLosePopup();
    void ShowTimeoutPopup();
    void ShowPausePopup();

    // The registered popup whose class is named `type` (without its namespace), or null.
    Kestrune::UI::BasePopup* FindByClassName(std::string_view type) const;
    // Shows it like Show<T>; an unknown name logs "Cannot find that popup!".
    void ShowByClassName(std::string_view type, bool animated, Kestrune::UI::ShowAction action);
};

class GamePopup : public Kestrune::UI::BasePopup {
public:
    Engine::Ref<Engine::SceneObject> waitingUI;
    Engine::Ref<Engine::SceneObject> leaderboardUI;
    Engine::Ref<Engine::SceneObject> messageUI;
    Engine::Ref<Engine::SceneObject> countdownUI;
    Engine::Ref<Engine::SceneObject> boxBtn;
    Engine::Ref<Engine::SceneObject> joystick;
    Engine::Ref<Engine::SceneObject> clock;
    Engine::Ref<Engine::SceneObject> goal;

    // The lobby look: the waiting counter, leaderboard and feed; nothing of the play yet.
    void BeforeShow(const std::any& data) override;
    void OnClosePowerUpPopup();
    void OnShowCountdown();
    // Whatever the value: the flag changes once, when the match begins.
    void OnMatchBegin(bool value);

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch::UI

/*
 * Finds popups by the bare name of their class and shows them, and switches the in-match popup's
 * widgets as the match moves on. The controller's Show methods differ in three things: the name,
 * whether the popup is animated, and what happens to the current popup. GamePopup starts from a
 * fixed set of widgets in BeforeShow, and its later handlers add to that set.
 */
#include "game/hud/GamePopup.h"

#include "engine/core/Fields.h"
#include "framework/utils/Logwright.h"

namespace Cragwatch::UI {

using Kestrune::UI::ShowAction;

namespace {
void SetActive(const Engine::Ref<Engine::SceneObject>& o, bool on) {
    if (Engine::SceneObject* s = o.Get()) s->SetActive(on);
}
// "Cragwatch::UI::WinPopup" gives "WinPopup", and a name without "::" comes back whole. The result
// is a view into the argument, so it lives no longer than that text.
std::string_view Unqualified(std::string_view name) {
    size_t at = name.rfind("::");
    return at == std::string_view::npos ? name : name.substr(at + 2);
}
}  // namespace

Kestrune::UI::BasePopup* GamePopupController::FindByClassName(std::string_view type) const {
    // The first match wins, so two classes with the same bare name in different namespaces cannot
    // be told apart.
    for (const auto& [cls, popup] : popupDict)
        if (popup && Unqualified(popup->TypeName()) == type) return popup;
    return nullptr;
}

void GamePopupController::ShowByClassName(std::string_view type, bool animated, ShowAction action) {
    if (Kestrune::UI::BasePopup* p = FindByClassName(type)) {
        Show(*p, animated, action);
        return;
    }
    Kestrune::Utils::Logwright::Log("Cannot find that popup!");
}

// The name is plain text that the compiler does not check: after renaming a popup class, change it
// here too, or the call ends in the log line.
void GamePopupController::ShowGamePopup() {
    ShowByClassName("GamePopup", false, ShowAction::DoNothing);
}
void GamePopupController::ShowPowerUpPopup() {
    ShowByClassName("PowerUpPopupTakeAll", true, ShowAction::DoNothing);
}
void GamePopupController::ShowWinPopup() {
    ShowByClassName("WinPopup", true, ShowAction::DismissCurrent);
}
void GamePopupController::ShowLosePopup() {
    ShowByClassName("LosePopup", true, ShowAction::PauseCurrent);
}
void GamePopupController::ShowTimeoutPopup() {
    ShowByClassName("TimeoutPopup", true, ShowAction::PauseCurrent);
}
void GamePopupController::ShowPausePopup() {
    ShowByClassName("PausePopup", true, ShowAction::DoNothing);
}

// Sets every widget both ways, so a popup shown again does not keep what an earlier match switched
// on.
void GamePopup::BeforeShow(const std::any&) {
    SetActive(waitingUI, true);
    SetActive(leaderboardUI, true);
    SetActive(messageUI, true);
    SetActive(countdownUI, false);
    SetActive(boxBtn, false);
    SetActive(joystick, false);
    SetActive(clock, false);
    SetActive(goal, false);
}

void GamePopup::OnClosePowerUpPopup() {
    SetActive(boxBtn, true);
    SetActive(joystick, true);
}

void GamePopup::OnShowCountdown() {
    SetActive(countdownUI, true);
}

void GamePopup::OnMatchBegin(bool) {
    SetActive(clock, true);
    SetActive(goal, true);
}

void GamePopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("waitingUI", waitingUI);
    f("leaderboardUI", leaderboardUI);
    f("messageUI", messageUI);
    f("countdownUI", countdownUI);
    f("boxBtn", boxBtn);
    f("joystick", joystick);
    f("clock", clock);
    f("goal", goal);
}

}  // namespace Cragwatch::UI

// The pause popup, which freezes the match while it is up and is also the home scene's
// settings screen (the player's name, vibration), and the popup shown over a caught player.
#pragma once

#include <string>

#include "framework/events/Events.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/Buttons.h"

namespace Cragwatch::UI {

class PausePopup : public Kestrune::UI::BasePopup {
public:
    Kestrune::Events::LoadingScreenEvent* loadingScreenEvent = nullptr;
    Engine::Ref<Kestrune::UI::RippleButton> homeBtn;
    Engine::Ref<Kestrune::UI::RippleButton> changeNameBtn;
    // The control that resumes (Close).
    Engine::Ref<Kestrune::UI::RippleButton> closeBtn;
    std::string homeScene = "HomeScene";
    float homeMinLoadTime = 1.f;

    void Setup() override;
    // Time stands still from before the popup shows until after it is gone.
    void BeforeShow(const std::any& data) override;
    void AfterDismissed() override;
    void OnHomeClicked();
    // Shows the change-name popup over this one (both stay up).
    void OnChangeName();
    void Fields(Engine::FieldVisitor& f) override;
};

// The class the change-name popup is registered under. The pause popup finds it among its
// controller's popups by this name: the name popups live in the home module, which itself
// opens this popup as its settings screen.
inline constexpr const char* ChangeNamePopupType = "ChangeNamePopup";

class DeadPopup : public Kestrune::UI::BasePopup {};

}  // namespace Cragwatch::UI

/*
 * Stops game time while the popup is up: BeforeShow sets the scale to 0 and AfterDismissed sets it
 * to 1, so the two must stay a pair. Setup links the buttons that are present to closing, going
 * home through the loading screen event, or opening the name popup held by the same controller.
 */
#include "game/results/PausePopup.h"

#include "engine/core/Fields.h"
#include "engine/time/Time.h"
#include "framework/ui/BasePopupController.h"
#include "framework/utils/Logwright.h"

namespace Cragwatch::UI {

using Kestrune::UI::BasePopup;
using Kestrune::UI::ShowAction;

void PausePopup::Fields(Engine::FieldVisitor& f) {
    BasePopup::Fields(f);
    f("loadingScreenEvent", loadingScreenEvent);
    f("homeBtn", homeBtn);
    f("changeNameBtn", changeNameBtn);
    f("closeBtn", closeBtn);
    f("homeScene", homeScene);
    f("homeMinLoadTime", homeMinLoadTime);
}

void PausePopup::Setup() {
    if (homeBtn) homeBtn->m_OnClick.AddListener([this] { OnHomeClicked(); });
    if (changeNameBtn) changeNameBtn->m_OnClick.AddListener([this] { OnChangeName(); });
    if (closeBtn) closeBtn->m_OnClick.AddListener([this] { Close(); });
}

void PausePopup::BeforeShow(const std::any&) {
    Engine::Time::SetTimeScale(0.f);
}

void PausePopup::AfterDismissed() {
    Engine::Time::SetTimeScale(1.f);
}

void PausePopup::OnHomeClicked() {
    if (loadingScreenEvent) loadingScreenEvent->Raise({false, homeScene, homeMinLoadTime, {}});
}

void PausePopup::OnChangeName() {
    auto* controller = Controller();
    if (!controller) return;
    for (BasePopup* p : controller->Owner().GetComponentsInChildren<BasePopup>(true)) {
        // typeid(*p) gives the object's own class, not BasePopup, so only an exact class name
        // matches; renaming that class breaks the search, which then just logs.
        if (Engine::ShortTypeName(typeid(*p)) != ChangeNamePopupType) continue;
        controller->Show(*p, true, ShowAction::DoNothing);
        return;
    }
    Kestrune::Utils::Logwright::Log("Cannot find that popup!");
}

}  // namespace Cragwatch::UI

/*
 * Links the result popups to authored content by name. RegisterResultsTypes adds the component
 * types to the registry, gives the popups their shared methods, then binds the named handlers that
 * responses call on a popup object.
 */
#include "game/results/ResultsTypes.h"

#include "framework/events/EventResponse.h"
#include "framework/ui/UiTypes.h"
#include "game/results/ChancePopups.h"
#include "game/results/PausePopup.h"
#include "game/results/WinPopup.h"

namespace Cragwatch::UI {

namespace {
using Kestrune::Events::ResponseArg;
using Kestrune::Events::ResponseMethods;

// The method is a template argument, so the lambda captures nothing. It ignores the response's
// argument, and the cast to a reference throws std::bad_cast when the object is not a T.
template <class T, void (T::*Method)()>
void Handler(const char* type, const char* name) {
    ResponseMethods::Register(
        type, name, [](Engine::Object& o, const ResponseArg&) { (dynamic_cast<T&>(o).*Method)(); });
}
}  // namespace

void RegisterResultsTypes(Engine::Content::TypeRegistry& t) {
    t.Component<WinPopup>();
    t.Component<LosePopup>();
    t.Component<TimeoutPopup>();
    t.Component<PausePopup>();
    t.Component<DeadPopup>();
    t.Component<AnchoredPositionReceiver>();
    // AnchoredPositionReceiver is not in this list because it is a plain component, not a popup.
    for (const char* popup : {"WinPopup", "LosePopup", "TimeoutPopup", "PausePopup", "DeadPopup"})
        Kestrune::UI::RegisterPopupMethods(popup);
    // The handlers a button or a scene response may call.
    Handler<WinPopup, &WinPopup::OnAds>("WinPopup", "OnAds");
    Handler<LosePopup, &LosePopup::OnAdsRevive>("LosePopup", "OnAdsRevive");
    Handler<LosePopup, &LosePopup::OnNoThanks>("LosePopup", "OnNoThanks");
    Handler<TimeoutPopup, &TimeoutPopup::OnAdsRevive>("TimeoutPopup", "OnAdsRevive");
    Handler<TimeoutPopup, &TimeoutPopup::OnClick>("TimeoutPopup", "OnClick");
    Handler<PausePopup, &PausePopup::OnHomeClicked>("PausePopup", "OnHomeClicked");
    Handler<PausePopup, &PausePopup::OnChangeName>("PausePopup", "OnChangeName");
}

}  // namespace Cragwatch::UI

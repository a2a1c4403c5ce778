/*
 * Makes the popups and widgets known to content by name, in two steps. RegisterUiTypes first adds
 * the component classes to the type registry, then binds pairs of type name and method name to
 * small handlers that authored responses can invoke. A handler gets its target as a plain
 * Engine::Object, casts it to the class behind the type name and forwards the call, unpacking the
 * argument only where the method needs one.
 */
#include "framework/ui/UiTypes.h"

#include "framework/events/EventResponse.h"
#include "framework/ui/BasePopup.h"
#include "framework/ui/BasePopupController.h"
#include "framework/ui/Buttons.h"
#include "framework/ui/CoinFlight.h"
#include "framework/ui/Layouts.h"
#include "framework/ui/Tabs.h"

namespace Kestrune::UI {

using Events::ResponseArg;
using Events::ResponseMethods;

void RegisterPopupMethods(const std::string& type) {
    // Casting to the base lets one set of handlers serve any popup subclass. A reference
    // dynamic_cast throws std::bad_cast when the object is not a popup. The handlers below capture
    // this lambda by value, so they stay valid after the function returns.
    auto popup = [](Engine::Object& o) -> BasePopup& { return dynamic_cast<BasePopup&>(o); };
    ResponseMethods::Register(type, "Close",
                              [popup](Engine::Object& o, const ResponseArg&) { popup(o).Close(); });
    ResponseMethods::Register(
        type, "TestShowDismissCurrent",
        [popup](Engine::Object& o, const ResponseArg&) { popup(o).TestShowDismissCurrent(); });
    ResponseMethods::Register(
        type, "TestShowPauseCurrent",
        [popup](Engine::Object& o, const ResponseArg&) { popup(o).TestShowPauseCurrent(); });
    ResponseMethods::Register(
        type, "TestShowDoNothing",
        [popup](Engine::Object& o, const ResponseArg&) { popup(o).TestShowDoNothing(); });
}

void RegisterUiTypes(Engine::Content::TypeRegistry& t) {
    t.Component<BasePopup>();
    t.Component<BasePopupController>();
    t.Component<RippleButton>();
    t.Component<GrayScaleButton>();
    t.Component<CostButton>();
    t.Component<SettingButton>();
    // The engine's own switch already answers to "Toggle".
    t.Component<Toggle>("Kestrune.UI.Toggle");
    t.Component<TwoLayerButton>();
    t.Component<TapTapButton>();
    t.Component<CurrencyBar>();
    t.Component<FlyCoinTarget>();
    t.Component<FitScreenRectTransform>();
    t.Component<VerticalLayoutGroupCustom>();
    t.Component<VerticalLayoutItem>();
    t.Component<BaseTab>();
    t.Component<BaseTabButton>();
    t.Component<TabGroup>();
    t.Component<BasePage>();
    t.Component<BasePageLabel>();

    RegisterPopupMethods("BasePopup");
    // The static_cast does no runtime check, so a handler must be registered under the type name
    // of the class it casts to.
    ResponseMethods::Register("SettingButton", "Toggle", [](Engine::Object& o, const ResponseArg&) {
        static_cast<SettingButton&>(o).Toggle();
    });
    ResponseMethods::Register("Kestrune.UI.Toggle", "SetState",
                              [](Engine::Object& o, const ResponseArg& a) {
                                  // The argument has to hold a bool; std::get throws for another
                                  // type instead of converting it.
                                  static_cast<Toggle&>(o).SetState(std::get<bool>(a), true);
                              });
    ResponseMethods::Register("Kestrune.UI.Toggle", "Flip",
                              [](Engine::Object& o, const ResponseArg&) {
                                  // Flip needs no argument because it derives the new state from
                                  // the current one: a toggle that is on gets SetState(false,
                                  // true).
                                  auto& tg = static_cast<Toggle&>(o);
                                  tg.SetState(!tg.IsOn(), true);
                              });
    ResponseMethods::Register(
        "CurrencyBar", "OnChanged", [](Engine::Object& o, const ResponseArg& a) {
            // Authored data carries the amount as a plain double, which is wrapped in a
            // ShortDouble for the call.
            static_cast<CurrencyBar&>(o).OnChanged(DataTypes::ShortDouble(std::get<double>(a)));
        });
    // Raises the button's OnClickedEvent, so listeners receive its Index and not the button
    // itself.
    ResponseMethods::Register(
        "BaseTabButton", "OnClicked",
        [](Engine::Object& o, const ResponseArg&) { static_cast<BaseTabButton&>(o).OnClicked(); });
}

}  // namespace Kestrune::UI

/*
 * Makes the HUD's components known to the content type registry and binds type and operation names
 * to their methods. A response passes the listener as a plain Object with a variant argument; the
 * bound lambda casts the object to its widget, checks the argument where one is needed and makes
 * the call. RegisterHudTypes is the single entry point and also registers the drawn pictures.
 */
#include "game/hud/HudTypes.h"

#include <string>

#include "framework/events/EventResponse.h"
#include "framework/ui/UiTypes.h"
#include "game/hud/ClockWidgets.h"
#include "game/hud/FeedWidgets.h"
#include "game/hud/GamePopup.h"
#include "game/hud/HintWidgets.h"
#include "game/hud/HudArt.h"

namespace Cragwatch::UI {

using Kestrune::Events::ResponseArg;
using Kestrune::Events::ResponseMethods;

namespace {
// The forwarded argument is ignored. The cast is unchecked, so `type` must name the class T that
// `call` belongs to, or the call runs on the wrong object type.
template <class T>
void On(const char* type, const char* op, void (T::*call)()) {
    ResponseMethods::Register(
        type, op, [call](Engine::Object& o, const ResponseArg&) { (static_cast<T&>(o).*call)(); });
}
// Operations that take the listener's value; a value of another kind is an authoring error.
template <class V, class T, class P>
void OnValue(const char* type, const char* op, void (T::*call)(P)) {
    // The captured type and op are only pointers, so their strings must outlive the registration;
    // the literals passed below do.
    ResponseMethods::Register(type, op, [call, type, op](Engine::Object& o, const ResponseArg& a) {
        // get_if matches the exact alternative: an int32_t forwarded to a float operation is
        // refused, not converted.
        const V* v = std::get_if<V>(&a);
        if (!v)
            throw std::invalid_argument(std::string(type) + "." + op +
                                        " needs a forwarded value of its kind");
        (static_cast<T&>(o).*call)(*v);
    });
}
}  // namespace

void RegisterHudTypes(Engine::Content::TypeRegistry& t) {
    t.Component<GamePopupController>();
    t.Component<GamePopup>();
    t.Component<WaitingUI>();
    t.Component<StartCountdown>();
    t.Component<GameTime>();
    t.Component<GoalUI>();
    t.Component<MessageUI>();
    t.Component<Message>();
    t.Component<BloodUI>();
    t.Component<BoxBtn>();
    t.Component<ObjectHintUI>();
    t.Component<MonsterHintUI>();

    Kestrune::UI::RegisterPopupMethods("GamePopup");
    On("GamePopupController", "ShowGamePopup", &GamePopupController::ShowGamePopup);
    On("GamePopupController", "ShowPowerUpPopup", &GamePopupController::ShowPowerUpPopup);
    On("GamePopupController", "ShowWinPopup", &GamePopupController::ShowWinPopup);
    On("GamePopupController", "ShowLosePopup", &GamePopupController::ShowLosePopup);
    On("GamePopupController", "ShowTimeoutPopup", &GamePopupController::ShowTimeoutPopup);
    On("GamePopupController", "ShowPausePopup", &GamePopupController::ShowPausePopup);
    On("GamePopup", "OnClosePowerUpPopup", &GamePopup::OnClosePowerUpPopup);
    On("GamePopup", "OnShowCountdown", &GamePopup::OnShowCountdown);
    OnValue<bool>("GamePopup", "OnMatchBegin", &GamePopup::OnMatchBegin);
    On("WaitingUI", "OnChange", &WaitingUI::OnChange);
    OnValue<float>("StartCountdown", "OnChanged", &StartCountdown::OnChanged);
    OnValue<float>("GameTime", "OnChange", &GameTime::OnChange);
    On("GoalUI", "OnChanged", &GoalUI::OnChanged);
    ResponseMethods::Register(
        "MessageUI", "OnMessage", [](Engine::Object& o, const ResponseArg& a) {
            // Any other kind of value throws, so OnMessage runs only with a real string, which may
            // be empty.
            const std::string* text = std::get_if<std::string>(&a);
            if (!text) throw std::invalid_argument("MessageUI.OnMessage needs a forwarded text");
            static_cast<MessageUI&>(o).OnMessage(*text);
        });
    On("Message", "Despawn", &Message::Despawn);
    ResponseMethods::Register("BloodUI", "Show", [](Engine::Object& o, const ResponseArg& a) {
        // Only an int32_t is accepted; a frame number forwarded as a float throws.
        const int32_t* frame = std::get_if<int32_t>(&a);
        if (!frame) throw std::invalid_argument("BloodUI.Show needs a forwarded frame number");
        static_cast<BloodUI&>(o).Show(*frame);
    });
    On("BoxBtn", "OnClick", &BoxBtn::OnClick);

    RegisterHudArt();
}

}  // namespace Cragwatch::UI

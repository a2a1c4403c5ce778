/*
 * Makes the power-up screens and the leaderboard known to the content type registry and lets
 * events call some of their methods by name. Component types go to the registry passed in, while
 * method bindings go to ResponseMethods under a type name and a method name.
 */
#include "game/powerupui/PowerupuiTypes.h"

#include "framework/events/EventResponse.h"
#include "framework/ui/UiTypes.h"
#include "game/powerupui/LeaderboardUI.h"
#include "game/powerupui/PowerUpArt.h"
#include "game/powerupui/PowerUpInfos.h"
#include "game/powerupui/PowerUpScreens.h"

namespace Cragwatch::UI {

namespace {
// Op is a template argument, so the lambda captures nothing. The static_cast is unchecked: the
// type string must name T or a type derived from it.
template <class T, void (T::*Op)()>
void Bind(const char* type, const char* op) {
    Kestrune::Events::ResponseMethods::Register(
        type, op, [](Engine::Object& o, const Kestrune::Events::ResponseArg&) {
            (static_cast<T&>(o).*Op)();
        });
}
}  // namespace

void RegisterPowerupuiTypes(Engine::Content::TypeRegistry& t) {
    RegisterPowerUpArt();
    t.Component<PowerUpPanel>();
    t.Component<PowerUpPopup>();
    t.Component<PowerUpPopupTakeAll>();
    t.Component<PowerUpInfo>();
    t.Component<PowerUpInfos>();
    t.Component<LeaderboardItem>();
    t.Component<LeaderboardUI>();
    Kestrune::UI::RegisterPopupMethods("PowerUpPopup");
    Kestrune::UI::RegisterPopupMethods("PowerUpPopupTakeAll");
    Bind<PowerUpPopupTakeAll, &PowerUpPopupTakeAll::TakeAll>("PowerUpPopupTakeAll", "TakeAll");
    Bind<PowerUpPanel, &PowerUpPanel::OnClickAds>("PowerUpPanel", "OnClickAds");
    Bind<PowerUpPanel, &PowerUpPanel::OnGet>("PowerUpPanel", "OnGet");
    Bind<PowerUpInfos, &PowerUpInfos::OnPowerUpPopupClosed>("PowerUpInfos", "OnPowerUpPopupClosed");
    Bind<PowerUpInfo, &PowerUpInfo::OnTap>("PowerUpInfo", "OnTap");
    Bind<LeaderboardUI, &LeaderboardUI::UpdateLeaderboard>("LeaderboardUI", "UpdateLeaderboard");
}

}  // namespace Cragwatch::UI

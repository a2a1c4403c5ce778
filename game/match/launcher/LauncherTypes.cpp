#include "game/match/launcher/LauncherTypes.h"

#include "framework/events/EventResponse.h"
#include "game/match/launcher/GameLauncher.h"

namespace Cragwatch {

void RegisterLauncherTypes(Engine::Content::TypeRegistry& t) {
    t.Component<GameLauncher>();
    using Kestrune::Events::ResponseArg;
    using Kestrune::Events::ResponseMethods;
    // The launcher's responses to the player's catch and throw, the goal, the result popups'
    // requests and the power-up offer closing; the scene wires each to its event.
    auto call = [](void (GameLauncher::*op)()) {
        return
            [op](Engine::Object& o, const ResponseArg&) { (static_cast<GameLauncher&>(o).*op)(); };
    };
    ResponseMethods::Register("GameLauncher", "OnDead", call(&GameLauncher::OnDead));
    ResponseMethods::Register("GameLauncher", "OnThrow", call(&GameLauncher::OnThrow));
    ResponseMethods::Register("GameLauncher", "OnCollectDone", call(&GameLauncher::OnCollectDone));
    ResponseMethods::Register("GameLauncher", "OnRequestRevive",
                              call(&GameLauncher::OnRequestRevive));
    ResponseMethods::Register("GameLauncher", "OnRequestExtraTime",
                              call(&GameLauncher::OnRequestExtraTime));
    ResponseMethods::Register("GameLauncher", "OnPowerUpPopupClosePopup",
                              call(&GameLauncher::OnPowerUpPopupClosePopup));
}

}  // namespace Cragwatch

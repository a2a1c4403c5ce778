/*
 * Makes the monster components known to the type registry and binds method names to calls for
 * event responses. The components go into the registry passed in, while the responses are
 * registered through ResponseMethods itself. A response is found by class name and method name, so
 * Red and KillCamera can both offer OnRevive.
 */
#include "game/monsters/MonstersTypes.h"

#include "framework/events/EventResponse.h"
#include "game/monsters/Blue.h"
#include "game/monsters/Green.h"
#include "game/monsters/KillCamera.h"
#include "game/monsters/MonsterKit.h"
#include "game/monsters/Orange.h"
#include "game/monsters/OrangeRoute.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/monsters/Task.h"

namespace Cragwatch {

void RegisterMonstersTypes(Engine::Content::TypeRegistry& t) {
    using Kestrune::Events::ResponseArg;
    using Kestrune::Events::ResponseMethods;

    t.Component<Red>();
    t.Component<Blue>();
    t.Component<Purple>();
    t.Component<Orange>();
    t.Component<Green>();
    t.Component<KillCamera>();
    t.Component<UI::Task>();
    t.Component<BoneSocket>();
    t.Component<OrangeRoute>();

    // The match launcher's waiting, timeout, revive and win events reach Red and the kill
    // cameras through listeners authored on their objects.
    auto red = [](void (Red::*op)()) {
        // The member pointer is captured by value because the returned lambda outlives this call.
        // The cast checks nothing at run time, so the object must really be a Red.
        return [op](Engine::Object& o, const ResponseArg&) { (static_cast<Red&>(o).*op)(); };
    };
    ResponseMethods::Register("Red", "OnWaiting", red(&Red::OnWaiting));
    ResponseMethods::Register("Red", "OnTimeout", red(&Red::OnTimeout));
    ResponseMethods::Register("Red", "OnRevive", red(&Red::OnRevive));
    ResponseMethods::Register("Red", "OnWin", red(&Red::OnWin));
    // The same precondition holds here: the object must be a KillCamera.
    ResponseMethods::Register("KillCamera", "OnRevive", [](Engine::Object& o, const ResponseArg&) {
        static_cast<KillCamera&>(o).OnRevive();
    });
}

}  // namespace Cragwatch

/*
 * Registers the world's asset and component types with the content registry, then two operations,
 * on Door and Goal, with the response table by type and method name.
 */
#include "game/world/WorldTypes.h"

#include <variant>

#include "engine/core/Fields.h"
#include "framework/events/EventResponse.h"
#include "game/world/CollectBox.h"
#include "game/world/Door.h"
#include "game/world/Goal.h"
#include "game/world/Map.h"
#include "game/world/NavMeshBake.h"
#include "game/world/OrangePath.h"
#include "game/world/RectArea.h"
#include "game/world/Trigger.h"
#include "game/world/Tunnel.h"

namespace Cragwatch {

void RegisterWorldTypes(Engine::Content::TypeRegistry& t) {
    using Kestrune::Events::ResponseArg;
    using Kestrune::Events::ResponseMethods;

    t.Asset<TunnelCollection>();
    t.Asset<CollectBoxCollection>();
    t.Asset<GoalVariable>();

    t.Component<Map>();
    t.Component<NavMeshBake>();
    t.Component<RectArea>();
    t.Component<Tunnel>();
    t.Component<Door>();
    t.Component<DoorBlock>();
    t.Component<Trigger>();
    t.Component<OrangePoint>();
    t.Component<OrangePath>();
    t.Component<CollectBox>();
    t.Component<Goal>();
    t.Component<GoalBlock>();
    t.Component<GoalBattery>();
    t.Component<GoalBulb>();
    t.Component<GoalXmas>();
    t.Component<GoalFood>();

    // The cast is unchecked, so this entry may be called on a Door only. A response whose argument
    // holds no bool does nothing.
    ResponseMethods::Register("Door", "OnMatchBegan", [](Engine::Object& o, const ResponseArg& a) {
        if (const bool* v = std::get_if<bool>(&a)) static_cast<Door&>(o).OnMatchBegan(*v);
    });
    // Any argument is accepted and ignored; the object must be a Goal.
    ResponseMethods::Register("Goal", "OnWin", [](Engine::Object& o, const ResponseArg&) {
        static_cast<Goal&>(o).OnWin();
    });
}

}  // namespace Cragwatch

/*
 * Makes the module's two asset types and one component known to the type registry, and lets
 * authored event responses call RemoteConfig's Fetch by name.
 */
#include "framework/remoteconfig/RemoteConfigTypes.h"

#include "engine/content/TypeRegistry.h"
#include "framework/events/EventResponse.h"
#include "framework/remoteconfig/Config.h"
#include "framework/remoteconfig/NotificationManager.h"
#include "framework/remoteconfig/RemoteConfig.h"

namespace Kestrune::RemoteConfig {

void RegisterRemoteConfigTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<Config>();
    t.Asset<NotificationManager>();
    t.Component<RemoteConfig>();
    Events::ResponseMethods::Register("RemoteConfig", "Fetch",
                                      [](Engine::Object& o, const Events::ResponseArg&) {
                                          // The cast is unchecked, so this response must be given
                                          // a RemoteConfig object.
                                          static_cast<RemoteConfig&>(o).Fetch();
                                      });
}

}  // namespace Kestrune::RemoteConfig

#include "framework/remoteconfig/RemoteConfigTypes.h"

#include "engine/content/TypeRegistry.h"
#include "framework/remoteconfig/Config.h"

namespace Kestrune::RemoteConfig {

void RegisterRemoteConfigTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<Config>();
}

}  // namespace Kestrune::RemoteConfig

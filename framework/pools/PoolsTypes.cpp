/*
 * Registers the pool as an asset type and its two self-despawning helpers as component types.
 */
#include "framework/pools/PoolsTypes.h"

#include "framework/pools/Pools.h"

namespace Kestrune::Pools {

void RegisterPoolsTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<Pools>();
    t.Component<DelayDespawn>();
    t.Component<PooledParticleCallback>();
}

}  // namespace Kestrune::Pools

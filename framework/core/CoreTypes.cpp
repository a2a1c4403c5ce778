/*
 * Registers Ticker and Pools as assets and the launcher and pool helpers as components, so that
 * authored content can name them.
 */
#include "framework/core/CoreTypes.h"

#include "framework/core/BaseLauncher.h"
#include "framework/core/Pools.h"
#include "framework/core/Ticker.h"

namespace Kestrune::Core {

void RegisterCoreTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<Ticker>();
    t.Component<BaseLauncher>();
    t.Asset<Pools::Pools>();
    t.Component<Pools::DelayDespawn>();
    t.Component<Pools::PoolWarmup>();
    t.Component<Pools::PooledParticleCallback>();
}

}  // namespace Kestrune::Core

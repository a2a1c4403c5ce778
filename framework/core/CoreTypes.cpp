#include "framework/core/CoreTypes.h"

#include "framework/core/BaseLauncher.h"
#include "framework/core/Ticker.h"

namespace Kestrune::Core {

void RegisterCoreTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<Ticker>();
    t.Component<BaseLauncher>();
}

}  // namespace Kestrune::Core

// The core module's authored types: the ticker, the scene launcher, the pool asset and its
// helper components.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Core {

void RegisterCoreTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Core

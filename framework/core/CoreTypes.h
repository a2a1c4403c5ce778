// The core module's authored types: the ticker and the scene launcher.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Core {

void RegisterCoreTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Core

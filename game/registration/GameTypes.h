// The game's authored types, by name, for the content loader. Each game module registers
// its own types (RegisterMatchTypes, ...); this only lists the modules, so modules written
// side by side never edit one shared list of types.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterGameTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch

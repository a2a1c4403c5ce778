// The world module's authored types (map, areas, tunnels, doors, goals, boxes) and the
// operations authored responses may call on them.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterWorldTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch

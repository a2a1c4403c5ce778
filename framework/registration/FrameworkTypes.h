// The framework layer's authored types by name, for the content loader: one call per
// module that has any (each module registers its own in its <Module>Types header).
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Content {

void RegisterFrameworkTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Content

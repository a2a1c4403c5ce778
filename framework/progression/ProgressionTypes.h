// The progression module's authored types: missions, groups, rewards and the level list.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Progression {

void RegisterProgressionTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Progression

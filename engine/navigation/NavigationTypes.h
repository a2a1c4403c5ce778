// The navigation module's authored types: agents and obstacles.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine {

void RegisterNavigationTypes(Engine::Content::TypeRegistry& types);

}  // namespace Engine

// The physics module's authored types: colliders and rigid bodies; and the lookup that turns
// an object's "layer" name into its physics layer.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine {

void RegisterPhysicsTypes(Engine::Content::TypeRegistry& types);

}  // namespace Engine

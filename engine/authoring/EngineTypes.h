// The engine's authored types by name, for content files: colliders, rigid bodies,
// navigation agents and obstacles, animators, IK constraints, clip samplers, audio sources,
// the render components and assets, the UI components, and the physics and navigation
// settings; and physics layer names for objects' "layer".
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine::Authoring {

void RegisterEngineTypes(Content::TypeRegistry& types);

}  // namespace Engine::Authoring

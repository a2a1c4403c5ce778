// The animation module's authored types: animators, IK constraints, clip samplers, clips and
// controllers.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine {

void RegisterAnimationTypes(Engine::Content::TypeRegistry& types);

}  // namespace Engine

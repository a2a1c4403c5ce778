// Registration of the scene-flow components.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Core {
void RegisterSceneFlowTypes(Engine::Content::TypeRegistry& t);
}

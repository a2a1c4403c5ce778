// The UI module's authored types: canvases, rect transforms, graphics, controls and layouts.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine {

void RegisterUiTypes(Engine::Content::TypeRegistry& types);

}  // namespace Engine

// The progression module's authored types (chapters, skins) for the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterProgressionTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch

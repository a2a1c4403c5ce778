// The characters module's authored types, for the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::Characters {

void RegisterCharactersTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch::Characters

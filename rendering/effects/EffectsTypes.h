// The game's render effects' authored types, for the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::Effects {

void RegisterEffectsTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch::Effects

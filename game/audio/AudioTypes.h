// The audio module's authored types, for the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::Audio {

void RegisterAudioTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch::Audio

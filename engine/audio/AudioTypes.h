// The audio module's authored types: audio sources.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine {

void RegisterAudioTypes(Engine::Content::TypeRegistry& types);

}  // namespace Engine

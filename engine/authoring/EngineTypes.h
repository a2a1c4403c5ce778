// The engine layer's authored types by name, for content files: one call per module that
// has any (each module registers its own in its <Module>Types header), then this module's
// own physics and navigation settings.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Engine::Authoring {

void RegisterEngineTypes(Content::TypeRegistry& types);
// This module's own: the physics and navigation settings assets.
void RegisterAuthoringTypes(Content::TypeRegistry& types);

}  // namespace Engine::Authoring

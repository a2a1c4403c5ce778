// Baked vertex animation's authored types, for the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::BakedSkinMesh {

void RegisterBakedSkinMeshTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::BakedSkinMesh

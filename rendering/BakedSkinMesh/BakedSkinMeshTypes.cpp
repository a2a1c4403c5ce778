/*
 * Registers the baked mesh and animation data as assets, and the renderer, animator and liquid
 * level as components, with the registry the caller passes in.
 */
#include "rendering/BakedSkinMesh/BakedSkinMeshTypes.h"

#include "rendering/BakedSkinMesh/BakedAnimator.h"
#include "rendering/BakedSkinMesh/BakedMeshRenderer.h"
#include "rendering/BakedSkinMesh/LiquidLevel.h"

namespace Kestrune::BakedSkinMesh {

void RegisterBakedSkinMeshTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<BakedMeshAsset>();
    t.Asset<BakedAnimationData>();
    t.Component<BakedMeshRenderer>();
    t.Component<BakedAnimator>();
    t.Component<LiquidLevel>();
}

}  // namespace Kestrune::BakedSkinMesh

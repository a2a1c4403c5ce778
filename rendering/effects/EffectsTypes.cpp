/*
 * Hands the fog, stencil, outline, liquid and bobbing components to the content loader's registry;
 * a new effect that content should author needs its own line here.
 */
#include "rendering/effects/EffectsTypes.h"

#include "rendering/effects/FOWCamera.h"
#include "rendering/effects/MaterialEffects.h"

namespace Cragwatch::Effects {

void RegisterEffectsTypes(Engine::Content::TypeRegistry& t) {
    t.Component<FOWCamera>();
    t.Component<ShadowPostProcessingCamera>();
    t.Component<NormalsReplacementShader>();
    t.Component<AutoSetStencilMaterial>();
    t.Component<AutoSetOutlineThickness>();
    t.Component<Wobble>();
    t.Component<WaterBob>();
}

}  // namespace Cragwatch::Effects

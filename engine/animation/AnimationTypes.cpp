/*
 * Adds the animation components and asset types to the registry it is given, so that content can
 * name them; it keeps no state.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/TwoBoneIK.h"

namespace Engine {

void RegisterAnimationTypes(Content::TypeRegistry& t) {
    t.Component<Animator>();
    t.Component<TwoBoneIKConstraint>();
    t.Component<SampleAnim>();
    t.Asset<AnimationClipAsset>();
    t.Asset<AnimatorControllerAsset>();
}

}  // namespace Engine

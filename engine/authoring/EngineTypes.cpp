#include "engine/authoring/EngineTypes.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/NavigationSettings.h"
#include "engine/authoring/PhysicsSettings.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderAssets.h"

namespace Engine::Authoring {

void RegisterEngineTypes(Content::TypeRegistry& t) {
    t.Component<BoxCollider>();
    t.Component<SphereCollider>();
    t.Component<CapsuleCollider>();
    t.Component<MeshCollider>();
    t.Component<Rigidbody>();
    t.Asset<PhysicsSettings>();
    // Objects name their layer; PhysicsSettings registers the names as soon as it loads.
    t.SetLayerLookup([](std::string_view name) { return Layers::NameToLayer(name); });

    t.Component<NavMeshAgent>();
    t.Component<NavMeshObstacle>();
    t.Asset<NavigationSettings>();

    t.Component<Animator>();
    t.Component<TwoBoneIKConstraint>();
    t.Component<SampleAnim>();
    t.Asset<AnimationClipAsset>();
    t.Asset<AnimatorControllerAsset>();

    t.Component<AudioSource>();

    RegisterRenderTypes(t);
}

}  // namespace Engine::Authoring

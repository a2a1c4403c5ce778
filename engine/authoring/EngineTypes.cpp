/*
 * Fills one content type registry by passing it to each engine module's registration function in
 * turn, ending with the authoring types defined below. The loader accepts a type name only if the
 * registry holds it, so a module dropped from this chain makes its types unknown to content files.
 */
#include "engine/authoring/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/authoring/BoneRagdoll.h"
#include "engine/authoring/NavigationSettings.h"
#include "engine/authoring/PhysicsSettings.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/device/DeviceTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/UiAuthoredTypes.h"

namespace Engine::Authoring {

// One line per module.
void RegisterEngineTypes(Content::TypeRegistry& t) {
    RegisterPhysicsTypes(t);
    RegisterNavigationTypes(t);
    RegisterAnimationTypes(t);
    RegisterAudioTypes(t);
    RegisterRenderTypes(t);
    RegisterUiTypes(t);
    Device::RegisterDeviceTypes(t);
    RegisterAuthoringTypes(t);
}

void RegisterAuthoringTypes(Content::TypeRegistry& t) {
    t.Asset<PhysicsSettings>();
    t.Asset<NavigationSettings>();
    t.Asset<BodyAsset>();
    t.Component<SkinnedBody>();
    t.Component<BoneRagdoll>();
}

}  // namespace Engine::Authoring

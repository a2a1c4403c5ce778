#include "rendering/effects/EffectsTypes.h"

#include "rendering/effects/FOWCamera.h"

namespace Cragwatch::Effects {

void RegisterEffectsTypes(Engine::Content::TypeRegistry& t) {
    t.Component<FOWCamera>();
    t.Component<ShadowPostProcessingCamera>();
}

}  // namespace Cragwatch::Effects

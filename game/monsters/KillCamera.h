// KillCamera: the close-up of a catch. Parked it is hidden at its authored place in the
// monster's tree; Activate shows it; OnComplete (the throw) leaves it where it stands in the
// world while the monster walks on; OnRevive parks it again under the remembered parent.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"

namespace Cragwatch {

class KillCamera : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::Camera> cam;
    Kestrune::Events::Event* killCameraActivateEvent = nullptr;

    // The authored placement, remembered at Initialize.
    Engine::Ref<Engine::SceneObject> parent;
    Engine::Vector3 localPosition{0.f};
    Engine::Quaternion localRotation = Engine::Identity();

    void Initialize() override;
    void Activate();
    void OnComplete();
    void OnRevive();

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch

/*
 * Shows a camera for a catch and afterwards puts it back for the next one. Initialize has to run
 * while the camera still hangs in its authored place, because OnRevive restores the parent and
 * local pose read there.
 */
#include "game/monsters/KillCamera.h"

#include "engine/core/Fields.h"

namespace Cragwatch {

void KillCamera::Initialize() {
    BaseMono::Initialize();
    if (!cam) return;
    Engine::SceneObject& o = cam->Owner();
    o.SetActive(false);
    parent.Reset(o.Parent());
    localPosition = o.LocalPosition();
    localRotation = o.LocalRotation();
}

void KillCamera::Activate() {
    if (cam) cam->Owner().SetActive(true);
    if (killCameraActivateEvent) killCameraActivateEvent->Raise();
}

void KillCamera::OnComplete() {
    if (cam) cam->Owner().SetParent(nullptr, true);
}

void KillCamera::OnRevive() {
    if (!cam) return;
    Engine::SceneObject& o = cam->Owner();
    o.SetActive(false);
    // The world pose need not survive this move, as the remembered local pose is written right
    // after.
    o.SetParent(parent.Get(), false);
    o.SetLocalPosition(localPosition);
    o.SetLocalRotation(localRotation);
}

void KillCamera::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("cam", cam);
    f("killCameraActivateEvent", killCameraActivateEvent);
}

}  // namespace Cragwatch

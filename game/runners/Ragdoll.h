// Ragdoll: physics bodies and colliders on a runner's bones, asleep (kinematic, colliders
// off) until the runner is thrown. Activate hands every body the same velocity change on
// the "Ragdoll" layer; Deactivate puts them back to sleep on "Default".
//
// The bodies are free (one per bone, not jointed to each other): the engine has no joint
// yet, so the thrown rig flies as loose parts held to their bones only while kinematic.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class Ragdoll : public Kestrune::Core::BaseMono {
public:
    std::vector<Engine::Ref<Engine::Rigidbody>> rigidbodies;
    std::vector<Engine::Ref<Engine::Collider>> colliders;

    bool Active() const { return active_; }

    void Initialize() override;
    // Each body: dynamic, drag 0.5, on "Ragdoll", an impulse of force × mass.
    void Activate(const Engine::Vector3& force);
    // Each body: kinematic, drag 0.5, on "Default"; colliders off.
    void Deactivate();

    void Fields(Engine::FieldVisitor& f) override;

private:
    bool active_ = false;
};

}  // namespace Cragwatch

// Ragdoll: physics bodies and colliders on a runner's bones, asleep (kinematic, colliders
// off) until the runner is thrown. Activate hands every body the same velocity change on
// the "Ragdoll" layer; Deactivate puts them back to sleep on "Default".
//
// `bones` is the jointed rag-doll authored on the runner's rig (made at run time, since a
// skinned body builds its rig as it wakes): thrown, the body flies in one piece within its
// joint limits, and laid to rest it gives the bones back to the animator. `rigidbodies` and
// `colliders` are extra loose parts (a prop, a hat) that fly with it.
#pragma once

#include <vector>

#include "engine/authoring/BoneRagdoll.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class Ragdoll : public Kestrune::Core::BaseMono {
public:
    std::vector<Engine::Ref<Engine::Rigidbody>> rigidbodies;
    std::vector<Engine::Ref<Engine::Collider>> colliders;
    Engine::Ref<Engine::Authoring::BoneRagdoll> bones;

    bool Active() const { return active_; }

    void Initialize() override;
    // Each body: dynamic, drag 0.5, on "Ragdoll", an impulse of force × mass (the same
    // velocity change `force` for every body, jointed or loose).
    void Activate(const Engine::Vector3& force);
    // Each body: kinematic, drag 0.5, on "Default"; colliders off; the rig back to its
    // animator.
    void Deactivate();

    void Fields(Engine::FieldVisitor& f) override;

private:
    bool active_ = false;
};

}  // namespace Cragwatch

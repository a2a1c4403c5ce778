// Ragdoll: physics bodies and colliders on a runner's bones, asleep (kinematic, colliders
// off) until the runner is thrown. Activate hands every body the same velocity change on
// the "Ragdoll" layer; Deactivate puts them back to sleep on "Default".
//
// The bodies are free (one per bone, not jointed to each other): the engine has no joint
// yet, so the thrown rig flies as loose parts held to their bones only while kinematic.
#pragma once

#include <string>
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
    // Bones made at run time (a skinned body builds its rig as it wakes): the named bones
    // found under `bonesRoot` get a sphere of `boneRadius` and a body of `boneMass` each.
    Engine::Ref<Engine::SceneObject> bonesRoot;
    std::vector<std::string> boneNames;
    float boneRadius = 0.12f;
    float boneMass = 1.f;

    bool Active() const { return active_; }

    void Initialize() override;
    // Each body: dynamic, drag 0.5, on "Ragdoll", an impulse of force × mass.
    void Activate(const Engine::Vector3& force);
    // Each body: kinematic, drag 0.5, on "Default"; colliders off.
    void Deactivate();

    void Fields(Engine::FieldVisitor& f) override;

private:
    void BuildBones();
    bool active_ = false;
};

}  // namespace Cragwatch

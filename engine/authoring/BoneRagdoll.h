// BoneRagdoll: a rag-doll on a character's bone objects. For each listed bone it makes a
// collider (a capsule reaching to the bone's first child, or a sphere at the bone's origin for
// end bones), a body and a joint to the nearest listed ancestor, all asleep: kinematic with
// their colliders off. Activate hands the bones to physics on the "Ragdoll" layer with a
// velocity change and stops the animator; Deactivate gives the bones back to the animator.
//
//   {"type": "BoneRagdoll", "bonesRoot": "Rig", "drag": 0.5, "bones": [
//     {"bone": "Hips", "radius": 0.14, "mass": 3},
//     {"bone": "Spine", "radius": 0.12, "joint": "Cone", "swingLimit": 20, "twistLimit": 15},
//     {"bone": "LowerArm.L", "radius": 0.05, "joint": "Hinge", "axis": [1, 0, 0],
//      "lowLimit": -120, "highLimit": 0}]}
//
// Bones are made at the first Start or Activate (a skinned body builds its rig as it wakes),
// parents before children, so each bone's pose is written after its parent's.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/physics/Joint.h"

namespace Engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Engine::Authoring {

struct RagdollBone {
    std::string bone;
    float radius = 0.08f;
    float mass = 1.f;
    JointKind joint = JointKind::ConeTwist;
    Vector3 axis{1.f, 0.f, 0.f};
    float lowLimit = -45.f, highLimit = 45.f;    // hinge
    float swingLimit = 30.f, twistLimit = 20.f;  // cone-twist
    void Fields(FieldVisitor& f);
};

class BoneRagdoll : public Component {
public:
    // The object the bones are searched under, by name below the owner (the owner when
    // empty); a name, since a skinned body makes its rig only as it wakes.
    std::string bonesRoot;
    Ref<Animator> animator;  // stopped while active (the owner's or a parent's when empty)
    std::vector<RagdollBone> bones;
    float drag = 0.5f;

    bool Active() const { return active_; }
    // Every body gets `velocityChange` at once.
    void Activate(const Vector3& velocityChange);
    void Deactivate();

    // The made parts, in bone order (parents first); empty before they are made.
    const std::vector<Ref<Rigidbody>>& Bodies() const { return bodies_; }
    const std::vector<Ref<Joint>>& Joints() const { return joints_; }

    void Fields(FieldVisitor& f) override;

protected:
    void Start() override;

private:
    void Build();
    Animator* FindAnimator() const;
    SceneObject* BonesRoot() const;
    bool built_ = false;
    bool active_ = false;
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<Joint>> joints_;
};

}  // namespace Engine::Authoring

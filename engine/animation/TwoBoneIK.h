// Two-bone inverse kinematics (an arm or a leg): turns the root and middle bones so that
// the tip reaches a target, bending towards a hint. TwoBoneIKConstraint applies it on the
// animator of its own object after the layers are blended, mixed in by a weight that code
// sets (0 leaves the animation alone, 1 reaches the target).
#pragma once

#include <string>

#include "engine/animation/Skeleton.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Animator;
class SceneObject;

// Solves in model space. `tip`'s parent must be `mid` and `mid`'s parent `root`.
// `hint` (model space, may be null) is the point the middle joint bends towards.
void SolveTwoBoneIK(const Skeleton& skeleton, Pose& pose, int root, int mid, int tip,
                    const Vector3& target, const Vector3* hint, float weight);
// Model-space position of bone `bone` in `pose`.
Vector3 BoneModelPosition(const Skeleton& skeleton, const Pose& pose, int bone);

class TwoBoneIKConstraint : public Component {
public:
    std::string rootBone, midBone, tipBone;
    Ref<SceneObject> target;
    Ref<SceneObject> hint;

    float Weight() const { return weight_; }
    void SetWeight(float w) { weight_ = w < 0.f ? 0.f : (w > 1.f ? 1.f : w); }

    // Called by the animator with its blended pose.
    void Apply(Animator& animator, Pose& pose);

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float weight_ = 1.f;
    const Skeleton* resolvedFor_ = nullptr;
    int root_ = -1, mid_ = -1, tip_ = -1;
    bool reported_ = false;
};

}  // namespace Engine

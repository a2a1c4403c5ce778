// Skeletons: bones in parent-before-child order with their bind pose, and poses (one local
// transform per bone). Model space is the space of the skeleton's owner object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class SceneObject;

struct BoneTransform {
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 scale{1.f};
    Matrix4 Matrix() const;
};
using Pose = std::vector<BoneTransform>;

struct Bone {
    std::string name;
    int parent = -1;
    BoneTransform bind;
};

class Skeleton {
public:
    // Adds a bone; `parent` must be an existing bone or -1. Returns its index.
    int AddBone(std::string name, int parent, const BoneTransform& bind);
    // Index of the bone named `name`, or -1.
    int Find(std::string_view name) const;
    size_t Count() const { return bones_.size(); }
    const Bone& operator[](size_t i) const { return bones_[i]; }
    const std::vector<Bone>& Bones() const { return bones_; }

    void BindPose(Pose& out) const;
    // Model-space matrix of every bone for a local pose (out is resized once).
    void ModelMatrices(const Pose& local, std::vector<Matrix4>& out) const;
    // Inverse model-space bind matrices (skinning).
    const std::vector<Matrix4>& InverseBind() const { return inverseBind_; }

    // The descendants of `root` (not root itself), depth first, with their current local
    // transforms as the bind pose.
    static Skeleton FromHierarchy(const SceneObject& root);

private:
    std::vector<Bone> bones_;
    std::vector<Matrix4> inverseBind_;
};

}  // namespace Engine

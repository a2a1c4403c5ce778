/*
 * Keeps bones in an array where a parent comes before its children, and derives matrices from that
 * order. AddBone enforces it and grows the inverse bind matrices in step with the bones, so one
 * index serves both arrays. ModelMatrices depends on it to finish in a single forward pass.
 */
#include "engine/animation/Skeleton.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"

namespace Engine {

// Translation * rotation * scale: multiplying the rotation's columns applies the scale first,
// along the bone's own axes.
Matrix4 BoneTransform::Matrix() const {
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.f);
    return m;
}

int Skeleton::AddBone(std::string name, int parent, const BoneTransform& bind) {
    if (parent < -1 || parent >= static_cast<int>(bones_.size()))
        throw std::out_of_range("Skeleton::AddBone: parent " + std::to_string(parent) +
                                " does not exist");
    bones_.push_back({std::move(name), parent, bind});
    Matrix4 model = bind.Matrix();
    // Only inverses are stored, so the parent's model matrix is recovered by inverting again. With
    // the parent at x = 1 and the child at local x = 2, the child's inverse bind moves by -3.
    if (parent >= 0) model = glm::inverse(inverseBind_[static_cast<size_t>(parent)]) * model;
    inverseBind_.push_back(glm::inverse(model));
    return static_cast<int>(bones_.size()) - 1;
}

int Skeleton::Find(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Skeleton::BindPose(Pose& out) const {
    out.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) out[i] = bones_[i].bind;
}

void Skeleton::ModelMatrices(const Pose& local, std::vector<Matrix4>& out) const {
    out.resize(bones_.size());
    // The parent's entry is already final because its index is smaller than i.
    for (size_t i = 0; i < bones_.size() && i < local.size(); ++i) {
        Matrix4 m = local[i].Matrix();
        int p = bones_[i].parent;
        out[i] = p >= 0 ? out[static_cast<size_t>(p)] * m : m;
    }
}

namespace {
void Collect(const SceneObject& o, int parent, Skeleton& s) {
    for (const auto& ch : o.Children()) {
        BoneTransform t{ch->LocalPosition(), ch->LocalRotation(), ch->LocalScale()};
        // The returned index becomes the parent of the next recursion level.
        int idx = s.AddBone(ch->Name(), parent, t);
        Collect(*ch, idx, s);
    }
}
}  // namespace

Skeleton Skeleton::FromHierarchy(const SceneObject& root) {
    Skeleton s;
    Collect(root, -1, s);
    return s;
}

}  // namespace Engine

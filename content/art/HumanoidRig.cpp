/*
 * Builds the humanoid skeleton for a given body shape and covers it with one box per bone. Build
 * lists the bones parent first, and BuildMesh reads their rest positions to decide where each box
 * runs, handing the corners to AddBox. The default shape is built once and shared, while
 * HumanoidBody makes a new pair for each request. CreateBoneObjects mirrors a skeleton as scene
 * objects and relies on the same parent-first order.
 */
#include "content/art/HumanoidRig.h"

#include <vector>

#include "engine/core/SceneObject.h"

namespace Cragwatch::Art {

using Engine::BoneTransform;
using Engine::Vector3;

namespace {

// The order of the bones matters beyond parents coming first: BuildMesh points a bone's box at its
// first child, so the spine is added before the legs and the neck before the arms.
Engine::Skeleton Build(const Engine::BodyShape& shape) {
    Engine::Skeleton s;
    // Sideways offsets scale with the width. The height is not the rig's: the body's
    // owner scales the whole rig, so clips that key positions scale with it.
    auto at = [&shape](float x, float y, float z) {
        BoneTransform t;
        // A width of 1.5 moves the shoulders from 0.22 to 0.33 off the centre; bones on the middle
        // line stay at x 0.
        t.position = Vector3(x * shape.width, y, z);
        return t;
    };
    int hips = s.AddBone(Bones::Hips, -1, at(0.f, 1.f, 0.f));
    int spine = s.AddBone(Bones::Spine, hips, at(0.f, 0.15f, 0.f));
    int chest = s.AddBone(Bones::Chest, spine, at(0.f, 0.25f, 0.f));
    int neck = s.AddBone(Bones::Neck, chest, at(0.f, 0.25f, 0.f));
    s.AddBone(Bones::Head, neck, at(0.f, 0.1f, 0.f));
    // The character's left is -X (it faces +Z with +X to its right).
    for (float side : {-1.f, 1.f}) {
        bool left = side < 0.f;
        int ua = s.AddBone(left ? Bones::UpperArmL : Bones::UpperArmR, chest,
                           at(0.22f * side, 0.2f, 0.f));
        int la = s.AddBone(left ? Bones::LowerArmL : Bones::LowerArmR, ua, at(0.f, -0.28f, 0.f));
        s.AddBone(left ? Bones::HandL : Bones::HandR, la, at(0.f, -0.25f, 0.f));
    }
    for (float side : {-1.f, 1.f}) {
        bool left = side < 0.f;
        int ul = s.AddBone(left ? Bones::UpperLegL : Bones::UpperLegR, hips,
                           at(0.1f * side, -0.05f, 0.f));
        int ll = s.AddBone(left ? Bones::LowerLegL : Bones::LowerLegR, ul, at(0.f, -0.45f, 0.f));
        s.AddBone(left ? Bones::FootL : Bones::FootR, ll, at(0.f, -0.45f, 0.f));
    }
    return s;
}

// A box from a bone's origin towards `end` (model space), `half` thick, bound to the bone.
void AddBox(Engine::SkinnedMesh& m, int bone, const Vector3& start, const Vector3& end,
            float half) {
    Vector3 axis = end - start;
    Vector3 dir = Engine::Normalized(axis);
    // A box without length has no direction of its own, so it is treated as upright.
    if (Engine::SqrMagnitude(dir) == 0.f) dir = {0.f, 1.f, 0.f};
    // Near the vertical the cross product with the y axis shrinks towards zero and gives no usable
    // side, so the x axis stands in.
    Vector3 side = std::abs(dir.y) < 0.9f ? Engine::Normalized(glm::cross(dir, {0.f, 1.f, 0.f}))
                                          : Vector3(1.f, 0.f, 0.f);
    Vector3 up = glm::cross(side, dir);
    // Taken before the corners are added, so that indices 0 to 7 below refer to this box.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int e = 0; e < 2; ++e) {
        Vector3 c = e == 0 ? start : end;
        for (int k = 0; k < 4; ++k) {
            // Bit 0 of k picks the side and bit 1 the height, giving corners 0 to 3 at the start
            // and 4 to 7 at the end.
            float sx = (k & 1) ? half : -half;
            float sy = (k & 2) ? half : -half;
            Vector3 p = c + side * sx + up * sy;
            m.vertices.push_back(p);
            // The faces share these eight corners, so a normal points diagonally away from the
            // box's axis.
            m.normals.push_back(Engine::Normalized(side * sx + up * sy));
            m.uvs.push_back({static_cast<float>(k & 1), static_cast<float>(e)});
            Engine::SkinWeight w;
            w.bone = {bone, 0, 0, 0};
            m.weights.push_back(w);
        }
    }
    // Four sides and two caps, counter-clockwise seen from outside.
    const uint32_t quads[6][4] = {{0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7},
                                  {2, 0, 4, 6}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& q : quads) {
        for (uint32_t i : {q[0], q[1], q[2], q[0], q[2], q[3]}) m.indices.push_back(base + i);
    }
}

Engine::SkinnedMesh BuildMesh(const Engine::Skeleton& s, const Engine::BodyShape& shape) {
    Engine::SkinnedMesh m;
    std::vector<Engine::Matrix4> model;
    Engine::Pose bind;
    s.BindPose(bind);
    s.ModelMatrices(bind, model);
    // The fourth column of a model matrix is its translation, here the bone's rest position.
    auto origin = [&](size_t i) { return Vector3(model[i][3]); };
    for (size_t i = 0; i < s.Count(); ++i) {
        // Towards the first child; leaves (head, hands, feet) get a short stub of their own.
        int child = -1;
        // Children follow their parents in the list, so the search can start after i.
        for (size_t j = i + 1; j < s.Count(); ++j)
            if (s[j].parent == static_cast<int>(i)) {
                child = static_cast<int>(j);
                break;
            }
        const std::string& n = s[i].name;
        Vector3 start = origin(i);
        Vector3 end;
        float half = 0.06f;
        const float h = 1.f;
        if (n == Bones::Head) {
            // The head follows headSize alone: a size of 2 makes it 0.5 tall and 0.24 to each
            // side.
            end = start + Vector3(0.f, 0.25f, 0.f) * h * shape.headSize;
            half = 0.12f * shape.headSize;
        } else if (n == Bones::FootL || n == Bones::FootR) {
            end = start + Vector3(0.f, 0.f, 0.18f) * h;
            half = 0.05f;
        } else if (n == Bones::HandL || n == Bones::HandR) {
            end = start + Vector3(0.f, -0.1f, 0.f) * h;
            half = 0.04f;
        } else if (child >= 0) {
            end = origin(static_cast<size_t>(child));
            if (n == Bones::Hips || n == Bones::Spine || n == Bones::Chest) half = 0.15f;
        } else {
            // A new leaf bone without a case above gets this short upright stub.
            end = start + Vector3(0.f, 0.1f, 0.f) * h;
        }
        // The head is left out, so a thicker body keeps the head its headSize asks for.
        if (n != Bones::Head) half *= shape.thickness;
        AddBox(m, static_cast<int>(i), start, end, half);
    }
    return m;
}

}  // namespace

const Engine::Skeleton& HumanoidSkeleton() {
    static const Engine::Skeleton s = Build({});
    return s;
}

const Engine::SkinnedMesh& HumanoidMesh() {
    static const Engine::SkinnedMesh m = BuildMesh(HumanoidSkeleton(), {});
    return m;
}

// The mesh is built from this body's own skeleton, so bone indices and rest positions agree.
Engine::Body HumanoidBody(const Engine::BodyShape& shape) {
    Engine::Body b;
    b.skeleton = Build(shape);
    b.mesh = BuildMesh(b.skeleton, shape);
    return b;
}

// Nothing looks for objects made earlier, so call it once per root.
void CreateBoneObjects(Engine::SceneObject& root, const Engine::Skeleton& skeleton) {
    std::vector<Engine::SceneObject*> objs(skeleton.Count(), nullptr);
    for (size_t i = 0; i < skeleton.Count(); ++i) {
        const auto& b = skeleton[i];
        // The parent's object must already exist here, which the parent-first order ensures. Bones
        // without a parent go directly under root.
        Engine::SceneObject& parent = b.parent >= 0 ? *objs[static_cast<size_t>(b.parent)] : root;
        Engine::SceneObject& o = parent.CreateChild(b.name);
        o.SetLocalPosition(b.bind.position);
        o.SetLocalRotation(b.bind.rotation);
        o.SetLocalScale(b.bind.scale);
        objs[i] = &o;
    }
}

}  // namespace Cragwatch::Art

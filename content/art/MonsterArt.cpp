/*
 * Turns the shared humanoid into five kinds of monster by adding boxes to its mesh. MonsterBody
 * makes the plain body, wraps it in Parts and lets the function for the kind attach its pieces to
 * bones by name. Parts places them in the rest pose, so they move with their bone without new
 * bones being needed. Red's triangles are finally regrouped so that the head forms its own
 * sub-mesh.
 */
#include "content/art/MonsterArt.h"

#include <cmath>
#include <vector>

#include "content/art/HumanoidRig.h"

namespace Cragwatch::Art {

using Engine::Vector3;

namespace {

// Builds extra parts in the rig's rest pose, each bound wholly to one bone.
struct Parts {
    // Both references must stay valid while parts are added; boxes go straight into this mesh.
    Engine::SkinnedMesh& m;
    const Engine::Skeleton& s;
    // Rest-pose matrices, worked out once in the constructor, so the skeleton must not change
    // afterwards.
    std::vector<Engine::Matrix4> model;

    Parts(Engine::SkinnedMesh& mesh, const Engine::Skeleton& skeleton) : m(mesh), s(skeleton) {
        Engine::Pose bind;
        s.BindPose(bind);
        s.ModelMatrices(bind, model);
    }
    Vector3 At(const char* bone) const {
        int i = s.Find(bone);
        return i >= 0 ? Vector3(model[static_cast<size_t>(i)][3]) : Vector3(0.f);
    }
    // A box from `a` to `b` (offsets from the bone's rest origin), `half` thick.
    void Box(const char* bone, Vector3 a, Vector3 b, float half) {
        int index = s.Find(bone);
        // An unknown bone name adds nothing and reports nothing.
        if (index < 0) return;
        Vector3 o = At(bone);
        Vector3 start = o + a, end = o + b;
        Vector3 dir = Engine::Normalized(end - start);
        if (Engine::SqrMagnitude(dir) == 0.f) dir = {0.f, 1.f, 0.f};
        Vector3 side = std::abs(dir.y) < 0.9f
                           ? Engine::Normalized(glm::cross(dir, Vector3(0.f, 1.f, 0.f)))
                           : Vector3(1.f, 0.f, 0.f);
        Vector3 up = glm::cross(side, dir);
        // Existing vertices keep their places; the new box's indices are counted from here.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        for (int e = 0; e < 2; ++e)
            for (int k = 0; k < 4; ++k) {
                float sx = (k & 1) ? half : -half, sy = (k & 2) ? half : -half;
                m.vertices.push_back((e == 0 ? start : end) + side * sx + up * sy);
                m.normals.push_back(Engine::Normalized(side * sx + up * sy));
                m.uvs.push_back({static_cast<float>(k & 1), static_cast<float>(e)});
                Engine::SkinWeight w;
                w.bone = {index, 0, 0, 0};
                m.weights.push_back(w);
            }
        const uint32_t quads[6][4] = {{0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7},
                                      {2, 0, 4, 6}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        for (const auto& q : quads)
            for (uint32_t i : {q[0], q[1], q[2], q[0], q[2], q[3]}) m.indices.push_back(base + i);
    }
    // Left and right copies (x mirrored).
    void Pair(const char* left, const char* right, Vector3 a, Vector3 b, float half) {
        // The given offsets describe the right side, towards +X. Passing the same bone twice, as
        // the head parts do, puts two mirrored pieces on it.
        Box(left, {-a.x, a.y, a.z}, {-b.x, b.y, b.z}, half);
        Box(right, a, b, half);
    }
};

// Moves every triangle bound to the head bone to the end, as sub-mesh 1.
void SplitHead(Engine::SkinnedMesh& m, const Engine::Skeleton& s) {
    const int head = s.Find(Bones::Head);
    std::vector<uint32_t> body, top;
    // Written as t + 2 so that an empty index list doesn't wrap below zero.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        // One corner is enough to decide, because a box is bound wholly to one bone and no
        // triangle spans two boxes.
        bool onHead = m.weights[m.indices[t]].bone[0] == head;
        auto& into = onHead ? top : body;
        into.insert(into.end(), m.indices.begin() + static_cast<std::ptrdiff_t>(t),
                    m.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    m.indices = body;
    // Counted in indices, not triangles. Red has 25 boxes of 36 indices, 4 of them on the head, so
    // sub-mesh 1 starts at 756 of 900.
    m.subMeshStarts = {body.size()};
    m.indices.insert(m.indices.end(), top.begin(), top.end());
}

void Red(Parts& p, const Engine::BodyShape& shape) {
    namespace B = Bones;
    float hs = shape.headSize;
    // Spiked shoulders and a heavy belt: the giant's outline from above.
    p.Pair(B::UpperArmL, B::UpperArmR, {0.f, 0.02f, 0.f}, {0.16f, 0.16f, 0.f}, 0.05f);
    // A sleeve around the upper arm, whose own box is 0.06 thick times the thickness.
    p.Pair(B::UpperArmL, B::UpperArmR, {0.f, 0.f, 0.f}, {0.f, -0.12f, 0.f}, 0.11f);
    // The torso boxes use 0.15 times the thickness, so the belt stands out by a third at any
    // thickness.
    p.Box(B::Hips, {0.f, -0.02f, 0.f}, {0.f, 0.1f, 0.f}, 0.2f * shape.thickness);
    // The calm head's brow and ears (they go with the head when it is hidden).
    p.Box(B::Head, {-0.13f * hs, 0.17f * hs, 0.1f * hs}, {0.13f * hs, 0.17f * hs, 0.1f * hs},
          0.03f * hs);
    // Starts at the side face of the head, which lies 0.12 times headSize from the centre.
    p.Pair(B::Head, B::Head, {0.12f * hs, 0.12f * hs, 0.f}, {0.2f * hs, 0.2f * hs, 0.f},
           0.03f * hs);
}

void Blue(Parts& p, const Engine::BodyShape& shape) {
    namespace B = Bones;
    float hs = shape.headSize;
    // The head ends at 0.25 times headSize, so these two slanted bars rise well above it to 0.42.
    p.Pair(B::Head, B::Head, {0.08f * hs, 0.2f * hs, 0.f}, {0.26f * hs, 0.42f * hs, 0.02f},
           0.035f * hs);
    p.Pair(B::UpperArmL, B::UpperArmR, {0.f, 0.03f, 0.f}, {0.f, -0.1f, 0.f}, 0.12f);
    // Much thicker than the hand's own 0.04 box, which makes a heavy fist.
    p.Pair(B::HandL, B::HandR, {0.f, 0.f, 0.f}, {0.f, -0.14f, 0.f}, 0.1f);
}

void Purple(Parts& p, const Engine::BodyShape& shape) {
    namespace B = Bones;
    float hs = shape.headSize;
    // Three thin blades per hand: they are 0.024 wide and 0.03 apart, so a gap of 0.006 keeps them
    // separate. They reach 0.38 below the wrist, far past the hand's own 0.1.
    for (float x : {-0.03f, 0.f, 0.03f})
        p.Pair(B::HandL, B::HandR, {x, -0.06f, 0.02f}, {x, -0.38f, 0.1f}, 0.012f);
    // Spikes down the back, as the body faces +Z. They start at heights -0.2, -0.08 and 0.04 from
    // the chest bone and climb by 0.08.
    for (float y : {0.f, 0.12f, 0.24f})
        p.Box(B::Chest, {0.f, y - 0.2f, -0.1f}, {0.f, y - 0.12f, -0.32f}, 0.025f);
    p.Pair(B::Head, B::Head, {0.1f * hs, 0.15f * hs, -0.02f}, {0.22f * hs, 0.3f * hs, -0.1f},
           0.02f * hs);
}

void Orange(Parts& p, const Engine::BodyShape& shape) {
    namespace B = Bones;
    float hs = shape.headSize;
    // Shifted forward by 0.06 and thicker than the torso, so it bulges at the front.
    p.Box(B::Spine, {0.f, -0.1f, 0.06f}, {0.f, 0.22f, 0.06f}, 0.2f * shape.thickness);
    p.Pair(B::Head, B::Head, {0.1f * hs, 0.16f * hs, 0.f}, {0.24f * hs, 0.1f * hs, 0.f},
           0.05f * hs);
    p.Box(B::Head, {0.f, 0.25f * hs, 0.f}, {0.f, 0.5f * hs, 0.f}, 0.015f * hs);
    // Starts at 0.48, just below the rod's end at 0.5, so knob and rod overlap and no gap shows.
    p.Box(B::Head, {0.f, 0.48f * hs, 0.f}, {0.f, 0.56f * hs, 0.f}, 0.045f * hs);
}

// Leaves headSize aside, since no piece sits on the head.
void Green(Parts& p, const Engine::BodyShape& shape) {
    namespace B = Bones;
    p.Box(B::Chest, {0.f, -0.05f, -0.12f}, {0.f, 0.2f, -0.2f}, 0.16f * shape.thickness);
    // The spikes start inside the plate above, which reaches back past -0.2, and end at -0.42.
    for (float y : {-0.1f, 0.05f, 0.2f})
        p.Box(B::Chest, {0.f, y, -0.25f}, {0.f, y + 0.1f, -0.42f}, 0.03f);
    p.Pair(B::LowerArmL, B::LowerArmR, {0.f, 0.f, 0.f}, {0.f, -0.2f, 0.f}, 0.075f);
}

}  // namespace

// A kind that matches none of the names gives the plain humanoid, without an error.
Engine::Body MonsterBody(const std::string& kind, const Engine::BodyShape& shape) {
    Engine::Body b = HumanoidBody(shape);
    Parts p(b.mesh, b.skeleton);
    if (kind == "Red")
        Red(p, shape);
    else if (kind == "Blue")
        Blue(p, shape);
    else if (kind == "Purple")
        Purple(p, shape);
    else if (kind == "Orange")
        Orange(p, shape);
    else if (kind == "Green")
        Green(p, shape);
    // Has to come after Red has added the brow and ears, or they would be missing from the head's
    // sub-mesh.
    if (kind == "Red") SplitHead(b.mesh, b.skeleton);
    return b;
}

void RegisterMonsterArt() {
    // These names must match the comparisons in MonsterBody. The factory keeps its own string copy
    // and builds a new body per call, under a name such as "Monster.Red".
    for (const char* kind : {"Red", "Blue", "Purple", "Orange", "Green"})
        Engine::AnimationGenerators::RegisterBody(
            std::string("Monster.") + kind,
            [k = std::string(kind)](const Engine::BodyShape& s) { return MonsterBody(k, s); });
}

}  // namespace Cragwatch::Art

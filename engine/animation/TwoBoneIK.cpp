/*
 * Bends a chain of two bones with the law of cosines so that its end reaches a point. The solver
 * measures the chain in model space but writes only the local rotations of the first two bones, so
 * their lengths stay the same. The constraint registers with the Animator on its own object while
 * enabled; its Apply looks up the bones, brings target and hint into the animator's space and runs
 * the solver on the pose it is handed.
 */
#include "engine/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {

struct Global {
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 scale{1.f};
};

// Walks up the parents, and the -1 above a root bone yields the identity that ends the recursion.
// Scales multiply per axis, separately from the rotations, so each level keeps a pure rotation the
// solver can invert.
Global GlobalOf(const Skeleton& s, const Pose& pose, int bone) {
    if (bone < 0) return {};
    const BoneTransform& l = pose[static_cast<size_t>(bone)];
    Global p = GlobalOf(s, pose, s[static_cast<size_t>(bone)].parent);
    return {p.position + p.rotation * (p.scale * l.position), p.rotation * l.rotation,
            p.scale * l.scale};
}

// Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN and
// would spoil the pose.
float SafeAcos(float x) {
    return std::acos(std::clamp(x, -1.f, 1.f));
}

// Expects a unit vector. The 0.9 test avoids crossing it with a nearly parallel axis: (1, 0, 0) is
// crossed with y and gives (0, 0, 1).
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 a = std::fabs(v.x) < 0.9f ? Vector3(1.f, 0.f, 0.f) : Vector3(0.f, 1.f, 0.f);
    return Normalized(glm::cross(v, a));
}

}  // namespace

Vector3 BoneModelPosition(const Skeleton& skeleton, const Pose& pose, int bone) {
    return GlobalOf(skeleton, pose, bone).position;
}

void SolveTwoBoneIK(const Skeleton& sk, Pose& pose, int a, int b, int c, const Vector3& target,
                    const Vector3* hint, float weight) {
    if (weight <= 0.f) return;
    const Global ga = GlobalOf(sk, pose, a);
    const Global gb = GlobalOf(sk, pose, b);
    const Vector3 pc = GlobalOf(sk, pose, c).position;
    const Vector3 pa = ga.position, pb = gb.position;

    const float lab = Magnitude(pb - pa);
    const float lcb = Magnitude(pc - pb);
    // A bone without length has no direction, so the angles below would be undefined.
    if (lab < 1e-6f || lcb < 1e-6f) return;
    constexpr float eps = 1e-4f;
    // Limits the distance to what the two bones can span. Lengths 3 and 2 allow 1.0001 to 4.9999,
    // so a target farther away leaves the chain almost straight and pointing at it.
    const float lat =
        std::clamp(Magnitude(target - pa), std::fabs(lab - lcb) + eps, lab + lcb - eps);

    const Vector3 ac = Normalized(pc - pa);
    const Vector3 at = Normalized(target - pa);
    // Current and wanted inner angles at the root and at the middle joint.
    const float rootNow = SafeAcos(glm::dot(ac, Normalized(pb - pa)));
    const float midNow = SafeAcos(glm::dot(Normalized(pa - pb), Normalized(pc - pb)));
    const float swing = SafeAcos(glm::dot(ac, at));
    // Law of cosines on the wanted triangle: lengths 3 and 4 with a distance of 5 give acos(0.6),
    // about 53 degrees, at the root and 90 degrees at the middle joint.
    const float rootWant = SafeAcos((lcb * lcb - lab * lab - lat * lat) / (-2.f * lab * lat));
    const float midWant = SafeAcos((lat * lat - lab * lab - lcb * lcb) / (-2.f * lab * lcb));

    // Without a hint the middle joint's present position defines the bending plane, so the chain
    // keeps bending the way it already does.
    const Vector3 bend = hint ? (*hint - pa) : (pb - pa);
    Vector3 axis0 = glm::cross(ac, bend);
    // The cross product vanishes when the bend direction lies along the chain, for example with a
    // straight limb and no hint; any perpendicular axis then serves.
    axis0 = SqrMagnitude(axis0) > 1e-10f ? Normalized(axis0) : AnyPerpendicular(ac);
    Vector3 axis1 = glm::cross(ac, at);
    // A target in line with the tip needs a turn of zero or half a circle, and axis0 suits both as
    // it is perpendicular to ac.
    axis1 = SqrMagnitude(axis1) > 1e-10f ? Normalized(axis1) : axis0;

    // World rotations about the joints, expressed in each bone's own frame: first fix the
    // two inner angles (the root-to-tip direction stays), then swing it onto the target.
    const Quaternion invA = glm::inverse(ga.rotation);
    const Quaternion invB = glm::inverse(gb.rotation);
    const Quaternion r0 = glm::angleAxis(rootWant - rootNow, Normalized(invA * axis0));
    // The rotation of b from before the solve is enough: turning the root carries b along and
    // leaves axes in b's own frame unchanged.
    const Quaternion r1 = glm::angleAxis(midWant - midNow, Normalized(invB * axis0));
    const Quaternion r2 = glm::angleAxis(swing, Normalized(invA * axis1));

    BoneTransform& la = pose[static_cast<size_t>(a)];
    BoneTransform& lb = pose[static_cast<size_t>(b)];
    // Factors on the right act first, so r0 sets the angle before r2 swings the chain.
    const Quaternion solvedA = glm::normalize(la.rotation * (r2 * r0));
    const Quaternion solvedB = glm::normalize(lb.rotation * r1);
    // The weight blends joint rotations, not tip positions, so at 0.5 the tip need not be halfway
    // to the target.
    la.rotation = weight >= 1.f ? solvedA : Engine::Lerp(la.rotation, solvedA, weight);
    lb.rotation = weight >= 1.f ? solvedB : Engine::Lerp(lb.rotation, solvedB, weight);
}

void TwoBoneIKConstraint::Fields(FieldVisitor& f) {
    f("rootBone", rootBone);
    f("midBone", midBone);
    f("tipBone", tipBone);
    f("target", target);
    f("hint", hint);
    // Values passed to the setter go through SetWeight and its clamp, so 2.5 is stored as 1.
    SetterField(f, "weight", *this, weight_, [this](float v) { SetWeight(v); });
}

void TwoBoneIKConstraint::OnEnable() {
    if (auto* anim = Owner().GetComponent<Animator>()) anim->AddConstraint(*this);
}

void TwoBoneIKConstraint::OnDisable() {
    if (auto* anim = Owner().GetComponent<Animator>()) anim->RemoveConstraint(*this);
}

void TwoBoneIKConstraint::Apply(Animator& animator, Pose& pose) {
    const Skeleton* sk = animator.GetSkeleton();
    SceneObject* t = target.Get();
    if (!sk || !t || weight_ <= 0.f) return;
    // Bone names are looked up once per skeleton, and a different skeleton also allows the error
    // to be logged again.
    if (resolvedFor_ != sk) {
        resolvedFor_ = sk;
        root_ = sk->Find(rootBone);
        mid_ = sk->Find(midBone);
        tip_ = sk->Find(tipBone);
        reported_ = false;
    }
    // The index tests come first so that -1 never reaches the parent lookups. Direct parents are
    // required because the solver turns only these two joints.
    const bool chain = root_ >= 0 && mid_ >= 0 && tip_ >= 0 &&
                       (*sk)[static_cast<size_t>(tip_)].parent == mid_ &&
                       (*sk)[static_cast<size_t>(mid_)].parent == root_;
    if (!chain) {
        if (!reported_)
            Log::Error("TwoBoneIKConstraint: '" + rootBone + "' > '" + midBone + "' > '" + tipBone +
                           "' is not a chain of the skeleton",
                       Owner().Name());
        reported_ = true;
        return;
    }
    // The pose is relative to the animator's object, so world positions must be converted before
    // solving.
    const SceneObject& space = animator.Owner();
    const Vector3 goal = space.InverseTransformPoint(t->Position());
    // Declared outside the if because h points to it until the solver returns.
    Vector3 bendTo;
    const Vector3* h = nullptr;
    if (SceneObject* ho = hint.Get()) {
        bendTo = space.InverseTransformPoint(ho->Position());
        h = &bendTo;
    }
    SolveTwoBoneIK(*sk, pose, root_, mid_, tip_, goal, h, weight_);
}

}  // namespace Engine

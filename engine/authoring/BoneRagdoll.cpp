/*
 * Builds and switches a character's rag-doll. Build looks up the listed bones, sorts them by depth
 * and gives each a collider, a kinematic body and, below another listed bone, a joint. Start and
 * Activate both call it, and built_ lets it succeed only once, so a rig that appears late is still
 * picked up. Activate and Deactivate then flip the stored bodies and colliders between physics and
 * the animator, skipping parts that are gone.
 */
#include "engine/authoring/BoneRagdoll.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace Engine::Authoring {

namespace {
SceneObject* FindDeep(SceneObject& root, const std::string& name) {
    // Depth first and without the root itself; with duplicate names, the first in that order wins.
    for (const auto& child : root.Children()) {
        if (child->Name() == name) return child.get();
        if (SceneObject* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

int Depth(const SceneObject* o) {
    int d = 0;
    // Counts the object too: a root gives 1 and its child 2.
    for (; o; o = o->Parent()) ++d;
    return d;
}
}  // namespace

void RagdollBone::Fields(FieldVisitor& f) {
    f("bone", bone);
    f("radius", radius);
    f("mass", mass);
    f("joint", joint);
    f("axis", axis);
    f("lowLimit", lowLimit);
    f("highLimit", highLimit);
    f("swingLimit", swingLimit);
    f("twistLimit", twistLimit);
}

void BoneRagdoll::Start() {
    Build();
}

SceneObject* BoneRagdoll::BonesRoot() const {
    // Null while the named object does not exist, which makes Build return and leave built_ false.
    return bonesRoot.empty() ? &Owner() : FindDeep(Owner(), bonesRoot);
}

// The set reference wins; otherwise the nearest Animator from the owner upwards.
Animator* BoneRagdoll::FindAnimator() const {
    if (animator) return animator.Get();
    for (SceneObject* o = &Owner(); o; o = o->Parent())
        if (auto* a = o->GetComponent<Animator>()) return a;
    return nullptr;
}

void BoneRagdoll::Build() {
    if (built_) return;
    SceneObject* root = BonesRoot();
    if (!root) return;
    struct Found {
        SceneObject* object;
        const RagdollBone* spec;
    };
    std::vector<Found> found;
    for (const RagdollBone& b : bones) {
        SceneObject* o = FindDeep(*root, b.bone);
        if (!o) {
            Log::Warning("BoneRagdoll: no bone named '" + b.bone + "'", Owner().Name());
            continue;
        }
        // The spec pointer leads into bones, so that list must not change during Build.
        found.push_back({o, &b});
    }
    if (found.empty()) return;  // the rig may not exist yet; try again at Activate
    built_ = true;
    // Parents first: bodies are simulated and written back in the order they were made.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return Depth(a.object) < Depth(b.object);
    });
    // The body of a listed object, or null. Ancestors come earlier in the sorted list, so theirs
    // are already made when a child asks.
    auto listed = [&](const SceneObject* o) -> Rigidbody* {
        for (const Found& f : found)
            if (f.object == o) return f.object->GetComponent<Rigidbody>();
        return nullptr;
    };
    for (const Found& f : found) {
        SceneObject& o = *f.object;
        const RagdollBone& spec = *f.spec;
        // A capsule from the bone's origin to its first child, else a sphere on the origin.
        Collider* collider = nullptr;
        const SceneObject* next = o.Children().empty() ? nullptr : o.Children().front().get();
        Vector3 reach = next ? next->LocalPosition() : Vector3(0.f);
        // A first child no farther off than the radius lies within the sphere, so no capsule is
        // made for it.
        if (glm::length(reach) > spec.radius) {
            auto& capsule = o.AddComponent<CapsuleCollider>();
            Vector3 a = glm::abs(reach);
            // The capsule lies along the largest component: a reach of (0.02, -0.3, 0.05) gives
            // axis 1. Ties go to x, then y.
            int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
            capsule.SetDirection(axis);
            capsule.SetRadius(spec.radius);
            // One radius is added at each end: a reach of length 0.3 with radius 0.05 gives 0.4.
            capsule.SetHeight(glm::length(reach) + 2.f * spec.radius);
            capsule.SetCenter(reach * 0.5f);
            collider = &capsule;
        } else {
            auto& sphere = o.AddComponent<SphereCollider>();
            sphere.SetRadius(spec.radius);
            collider = &sphere;
        }
        collider->SetEnabled(false);  // off before the body exists: nothing simulates yet
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(spec.mass);
        body.SetDrag(drag);
        body.SetKinematic(true);
        bodies_.emplace_back(&body);
        colliders_.emplace_back(collider);

        Rigidbody* parentBody = nullptr;
        // Walks past unlisted objects, so a gap in the list joins a bone to the nearest listed one
        // above it.
        for (SceneObject* p = o.Parent(); p && !parentBody; p = p->Parent()) parentBody = listed(p);
        if (!parentBody) continue;  // the root bone moves freely
        Joint* joint = nullptr;
        if (spec.joint == JointKind::Hinge) {
            auto& h = o.AddComponent<HingeJoint>();
            h.lowLimit = spec.lowLimit;
            h.highLimit = spec.highLimit;
            joint = &h;
        } else {
            auto& c = o.AddComponent<ConeJoint>();
            c.swingLimit = spec.swingLimit;
            c.twistLimit = spec.twistLimit;
            joint = &c;
        }
        joint->connectedBody = parentBody;
        joint->axis = spec.axis;
        joints_.emplace_back(joint);
    }
}

void BoneRagdoll::Activate(const Vector3& velocityChange) {
    Build();
    if (Animator* a = FindAnimator()) a->SetEnabled(false);
    int layer = Layers::NameToLayer("Ragdoll");
    if (layer < 0) layer = Layers::Default;
    for (auto& b : bodies_) {
        if (!b) continue;
        b->Owner().SetLayer(layer);
        b->SetKinematic(false);
        // Set again so a drag changed since Build takes effect.
        b->SetDrag(drag);
        b->AddForce(velocityChange, ForceMode::VelocityChange);
    }
    for (auto& c : colliders_)
        if (c) c->SetEnabled(true);
    active_ = true;
}

void BoneRagdoll::Deactivate() {
    for (auto& c : colliders_)
        if (c) c->SetEnabled(false);
    for (auto& b : bodies_) {
        if (!b) continue;
        b->SetKinematic(true);
        // Left-over motion is cleared so it does not carry into the next Activate.
        b->SetVelocity(Vector3(0.f));
        b->SetAngularVelocity(Vector3(0.f));
        b->Owner().SetLayer(Layers::Default);
    }
    if (Animator* a = FindAnimator()) a->SetEnabled(true);
    active_ = false;
}

void BoneRagdoll::Fields(FieldVisitor& f) {
    f("bonesRoot", bonesRoot);
    f("animator", animator);
    f("bones", bones);
    f("drag", drag);
}

}  // namespace Engine::Authoring

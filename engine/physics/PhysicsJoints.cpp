// Joints as Bullet constraints: made once both bodies are in the simulation, taken down
// before either body goes.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.f;

// Null covers every reason a body can't be jointed yet: no rigidbody, an inactive one, no
// collider, or a collider that has no body in the world. BuildJoints reads it as "wait" and asks
// again on the next step.
PhysicsBody* SimulatedBody(Rigidbody* rb) {
    if (!rb || !rb->IsActiveAndEnabled()) return nullptr;
    Collider* c = rb->BodyCollider();
    return c ? PhysicsWorldImpl::BodyOf(*c) : nullptr;
}

// A rotation taking `from` onto `to` (both unit length).
Quaternion RotationBetween(const Vector3& from, const Vector3& to) {
    float d = glm::dot(from, to);
    // Within about a quarter of a degree the two count as equal, and the identity (w first) is
    // returned.
    if (d > 0.99999f) return Quaternion(1.f, 0.f, 0.f, 0.f);
    if (d < -0.99999f) {
        // Opposite vectors have a zero cross product, so the half turn needs an axis of its own.
        // The side vector must not be parallel to `from`: for (1,0,0) it is y, the cross product
        // is z, and half a turn about z gives (-1,0,0).
        Vector3 side = std::abs(from.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        return glm::angleAxis(3.14159265f, glm::normalize(glm::cross(from, side)));
    }
    return glm::normalize(glm::rotation(from, to));
}
}  // namespace

// Registers only; the constraint is made by BuildJoints in a later Step. A joint that already has
// a world is left alone, so it can't get two records.
void PhysicsWorld::AddJoint(Joint& j) {
    if (j.world_) return;
    j.world_ = this;
    JointRecord r;
    r.joint = &j;
    impl_->joints.push_back(std::move(r));
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    auto& v = impl_->joints;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& r) { return r.joint == &j; });
    if (it != v.end()) {
        // The constraint has to leave Bullet's world before erase frees it with its record.
        impl_->Unmake(*it);
        v.erase(it);
    }
    j.world_ = nullptr;
}

size_t PhysicsWorld::ActiveJointCount() const {
    return std::count_if(impl_->joints.begin(), impl_->joints.end(),
                         [](auto& r) { return r.constraint != nullptr; });
}

// Accepts a record without a constraint. The record stays registered, so BuildJoints can make the
// joint again later.
void PhysicsWorldImpl::Unmake(JointRecord& r) {
    if (r.constraint) world->removeConstraint(r.constraint.get());
    // Let go of one another, the two bodies move afresh.
    for (PhysicsBody* b : {r.a, r.b})
        if (b && b->dynamic) b->body->activate(true);
    r.constraint.reset();
    r.a = r.b = nullptr;
    r.joint->constraint_ = nullptr;
    r.joint->active_ = false;
}

// Must run while the body still exists, since the records and the constraints point to it.
void PhysicsWorldImpl::DropJointsOf(const PhysicsBody* b) {
    for (JointRecord& r : joints)
        if (r.constraint && (r.a == b || r.b == b)) Unmake(r);
}

void PhysicsWorldImpl::BuildJoints() {
    for (JointRecord& r : joints) {
        Joint& j = *r.joint;
        if (r.constraint || !j.IsActiveAndEnabled()) continue;
        PhysicsBody* a = SimulatedBody(j.Owner().GetComponent<Rigidbody>());
        Rigidbody* connected = j.connectedBody.Get();
        PhysicsBody* b = SimulatedBody(connected);
        // No connected rigidbody means a joint to the world; one that is set but not simulated
        // means waiting.
        if (!a || (connected && !b)) continue;
        if (!a->dynamic) continue;  // nothing for the joint to move

        SceneObject& own = j.Owner();
        Vector3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : Vector3(1, 0, 0);
        // Hinges turn about the frame's z, cone-twists twist about its x.
        const Vector3 principal =
            j.Kind() == JointKind::Hinge ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
        // Applied right to left: the principal axis is turned onto the joint's axis in object
        // space, then carried into the world by the object's rotation.
        Quaternion frameRotation =
            glm::normalize(own.Rotation()) * RotationBetween(principal, axis);
        btTransform frame(ToBt(frameRotation), ToBt(own.TransformPoint(j.anchor)));
        // Both sides describe the same world frame, so the joint starts without error in the pose
        // the bodies have now.
        btTransform inA = a->body->getWorldTransform().inverse() * frame;
        btTransform inB = b ? b->body->getWorldTransform().inverse() * frame : frame;

        std::unique_ptr<btTypedConstraint> c;
        if (j.Kind() == JointKind::Hinge) {
            auto& h = static_cast<HingeJoint&>(j);
            auto hinge = b ? std::make_unique<btHingeConstraint>(*a->body, *b->body, inA, inB)
                           : std::make_unique<btHingeConstraint>(*a->body, inA);
            // Bullet takes a low limit above the high one as a free hinge, hence the sorting: 45
            // and -30 become -30 to 45 degrees.
            float low = std::min(h.lowLimit, h.highLimit), high = std::max(h.lowLimit, h.highLimit);
            hinge->setLimit(low * kDegrees, high * kDegrees);
            c = std::move(hinge);
        } else {
            auto& k = static_cast<ConeJoint&>(j);
            auto cone = b ? std::make_unique<btConeTwistConstraint>(*a->body, *b->body, inA, inB)
                          : std::make_unique<btConeTwistConstraint>(*a->body, inA);
            float swing = std::clamp(k.swingLimit, 0.f, 179.f) * kDegrees;
            cone->setLimit(swing, swing, std::clamp(k.twistLimit, 0.f, 179.f) * kDegrees);
            c = std::move(cone);
        }
        // Chains of joints need more solver passes than loose contacts to hold their limits.
        if (world->getSolverInfo().m_numIterations < 20)
            world->getSolverInfo().m_numIterations = 20;
        // Bones of one chain overlap at their joints; they must not push each other apart.
        world->addConstraint(c.get(), true);
        a->body->activate(true);
        if (b && b->dynamic) b->body->activate(true);
        r.a = a;
        r.b = b;
        j.constraint_ = c.get();
        j.active_ = true;
        j.connectedAnchor =
            connected ? connected->Owner().InverseTransformPoint(own.TransformPoint(j.anchor))
                      : own.TransformPoint(j.anchor);
        Quaternion connectedRotation =
            connected ? glm::normalize(connected->Owner().Rotation()) : Quaternion(1, 0, 0, 0);
        j.restRelative_ = glm::normalize(glm::inverse(connectedRotation) * own.Rotation());
        // Moved last, because the raw pointers above are read from `c`; from here on the loop
        // skips this record.
        r.constraint = std::move(c);
    }
}

}  // namespace Engine

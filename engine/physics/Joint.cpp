/*
 * Registers joints with the physics world and measures how far each has turned from its rest pose.
 * Enabling hands the joint to PhysicsWorld; disabling or destroying takes it out again through
 * world_. The angle queries compare the present rotation relative to the connected body with
 * restRelative_, using the objects' own rotations except where a live hinge constraint can answer.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {
Quaternion ConnectedRotation(const Joint& j) {
    Rigidbody* rb = j.connectedBody.Get();
    // Without a connected body the world is the reference frame, so this is the identity rotation
    // (w comes first).
    return rb ? rb->Owner().Rotation() : Quaternion(1.f, 0.f, 0.f, 0.f);
}

// The joint object's rotation since rest, in its own frame.
Quaternion LocalDelta(const Joint& j, const Quaternion& restRelative) {
    Quaternion now = glm::inverse(ConnectedRotation(j)) * j.Owner().Rotation();
    return glm::normalize(glm::inverse(restRelative) * now);
}

float Degrees(float radians) {
    return radians * 180.f / 3.14159265358979f;
}
}  // namespace

std::span<const std::string_view> EnumNames<JointKind>::Get() {
    static constexpr std::string_view names[] = {"Hinge", "Cone"};
    return names;
}

Joint::~Joint() {
    if (world_) world_->RemoveJoint(*this);
}

void Joint::OnEnable() {
    PhysicsWorld::Instance().AddJoint(*this);
}

void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(*this);
}

Vector3 Joint::WorldAnchor() const {
    return Owner().TransformPoint(anchor);
}

Vector3 Joint::ConnectedWorldAnchor() const {
    Rigidbody* rb = connectedBody.Get();
    return rb ? rb->Owner().TransformPoint(connectedAnchor) : connectedAnchor;
}

float Joint::Angle() const {
    if (constraint_ && Kind() == JointKind::Hinge)
        return Degrees(static_cast<btHingeConstraint*>(constraint_)->getHingeAngle());
    return Twist();
}

float Joint::Swing() const {
    Vector3 a = glm::normalize(axis);
    Vector3 moved = LocalDelta(*this, restRelative_) * a;
    // Rounding can push the dot product just past 1, where acos would return NaN, hence the clamp.
    // The result is unsigned, 0 to 180.
    return Degrees(std::acos(std::clamp(glm::dot(a, glm::normalize(moved)), -1.f, 1.f)));
}

float Joint::Twist() const {
    Quaternion q = LocalDelta(*this, restRelative_);
    Vector3 a = glm::normalize(axis);
    float along = glm::dot(Vector3(q.x, q.y, q.z), a);
    // A quarter turn gives along = w = 0.707, so atan2 is 45 degrees, doubled to 90. The negated
    // quaternion is the same rotation but yields -135, doubled to -270; the wrap below brings that
    // back to 90.
    float angle = 2.f * std::atan2(along, q.w);
    if (angle > 3.14159265f) angle -= 2.f * 3.14159265f;
    if (angle < -3.14159265f) angle += 2.f * 3.14159265f;
    return Degrees(angle);
}

void Joint::Fields(FieldVisitor& f) {
    f("connectedBody", connectedBody);
    f("anchor", anchor);
    f("axis", axis);
}

void HingeJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("lowLimit", lowLimit);
    f("highLimit", highLimit);
}

void ConeJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("swingLimit", swingLimit);
    f("twistLimit", twistLimit);
}

}  // namespace Engine

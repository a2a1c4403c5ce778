// Joints: a hinge or a cone-twist constraint between the body on the joint's object and a
// connected body (or the world's frame when none is set), with angle limits. A rag-doll's
// bones are held together by them.
//
//   {"type": "ConeJoint", "connectedBody": "../Spine", "anchor": [0, 0.1, 0],
//    "axis": [0, 1, 0], "swingLimit": 40, "twistLimit": 25}
//   {"type": "HingeJoint", "connectedBody": "../UpperArm", "axis": [1, 0, 0],
//    "lowLimit": 0, "highLimit": 130}
//
// `anchor` and `axis` are in the joint object's local space; degrees throughout. The joint's
// rest pose is the pose both bodies have when it is made in the simulation (both bodies
// present, the joint enabled): limits are measured from there. A body leaving the simulation
// takes its joints down with it; they come back with the body.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

class btTypedConstraint;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

enum class JointKind { Hinge, ConeTwist };

// Authored by name: "Hinge" or "Cone".
template <class E>
struct EnumNames;
template <>
struct EnumNames<JointKind> {
    static std::span<const std::string_view> Get();
};

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.f};
    Vector3 axis{1.f, 0.f, 0.f};

    virtual JointKind Kind() const = 0;
    // Whether the joint holds its bodies in the simulation now.
    bool IsActive() const { return active_; }
    // The anchor as seen from each body, in world space; they meet while the joint holds.
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;
    Vector3 connectedAnchor{0.f};  // in the connected object's space; set when the joint is made
    // Hinge: the angle about the axis from the rest pose. Cone-twist: the swing (the axis'
    // angle from its rest direction relative to the connected body) and the twist about it.
    float Angle() const;
    float Swing() const;
    float Twist() const;

    void Fields(FieldVisitor& f) override;

    ~Joint() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    bool active_ = false;
    PhysicsWorld* world_ = nullptr;                // set while registered
    btTypedConstraint* constraint_ = nullptr;      // owned by the world
    Quaternion restRelative_{1.f, 0.f, 0.f, 0.f};  // connected⁻¹ × own rotation at rest
};

class HingeJoint : public Joint {
public:
    float lowLimit = -45.f;
    float highLimit = 45.f;
    JointKind Kind() const override { return JointKind::Hinge; }
    void Fields(FieldVisitor& f) override;
};

class ConeJoint : public Joint {
public:
    float swingLimit = 30.f;
    float twistLimit = 20.f;
    JointKind Kind() const override { return JointKind::ConeTwist; }
    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine

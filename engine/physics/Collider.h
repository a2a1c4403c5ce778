// Colliders: the shapes an object takes part in physics with (box, sphere, capsule, static
// triangle mesh), solid or trigger. A collider registers with the physics world while it is
// active and enabled; without a Rigidbody on its object it is static and follows its
// object's transform at every fixed step. Trigger and contact callbacks reach every
// component of the collider's object that implements ICollisionListener.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class PhysicsWorld;
struct PhysicsBody;  // the backend's record, owned by the world

struct ContactPoint {
    Vector3 point{0.f};
    // Points from the other collider towards this one.
    Vector3 normal{0.f};
    // Negative while the shapes overlap.
    float separation = 0.f;
};

// What a contact callback reports to one side: the other collider and the touch points.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* object = nullptr;
    Vector3 relativeVelocity{0.f};
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};
};

// Implemented by components that want trigger and contact callbacks of their object's
// colliders. Stay is raised on every fixed step after the one that raised enter while the
// pair still touches; exit follows when they part, or at once when either collider is
// disabled or destroyed while touching.
class ICollisionListener {
public:
    virtual ~ICollisionListener() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    ~Collider() override;

    virtual ColliderShape Shape() const = 0;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the object's local space.
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& c);

    // The Rigidbody on the same object that this collider moves, or nullptr (static).
    Rigidbody* AttachedRigidbody() const;
    // True while the world simulates it (enabled, active, valid shape).
    bool InWorld() const { return body_ != nullptr; }
    // Order of registration with the world: ties in callbacks and queries follow it.
    uint64_t Sequence() const { return sequence_; }

    // Authored: isTrigger, center; each shape adds its own.
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // A shape value changed: rebuild the backend record if there is one.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    bool isTrigger_ = false;
    Vector3 center_{0.f};
    PhysicsWorld* world_ = nullptr;
    PhysicsBody* body_ = nullptr;
    uint64_t sequence_ = 0;
};

class BoxCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Box; }
    // Full extents in local space (before the object's scale).
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& s);
    void Fields(FieldVisitor& f) override;

private:
    Vector3 size_{1.f};
};

class SphereCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    float Radius() const { return radius_; }
    void SetRadius(float r);
    void Fields(FieldVisitor& f) override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    float Radius() const { return radius_; }
    void SetRadius(float r);
    // Total height, caps included; below 2 × radius it is a sphere.
    float Height() const { return height_; }
    void SetHeight(float h);
    // Axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    int Direction() const { return direction_; }
    void SetDirection(int axis);
    // Authored "direction" is "X", "Y" or "Z".
    void Fields(FieldVisitor& f) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// A static triangle mesh (floors, walls, level geometry); a Rigidbody on its object makes it
// kinematic, never dynamic.
class MeshCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Mesh; }
    // Vertices in local space and three indices per triangle.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    // Authored "vertices" ([x, y, z] each) and "indices" (three per triangle).
    void Fields(FieldVisitor& f) override;

private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace Engine

// Rigidbody: makes the collider on the same object move under physics (dynamic) or follow
// its transform while pushing others (kinematic). Values set while the collider is disabled
// are kept and applied when it comes back (a rag-doll is prepared with its colliders off).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Collider;

enum class ForceMode {
    Force,           // mass × distance / time², over the next step
    Acceleration,    // distance / time², over the next step, mass ignored
    Impulse,         // mass × distance / time, at once
    VelocityChange,  // distance / time, at once, mass ignored
};

enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
public:
    float Mass() const { return mass_; }
    void SetMass(float m);
    // Linear drag: velocity shrinks by 1 / (1 + drag × dt) each step.
    float Drag() const { return drag_; }
    void SetDrag(float d);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool on);
    uint32_t Constraints() const { return constraints_; }
    void SetConstraints(uint32_t c);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    // Ignored on kinematic bodies.
    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);

    // The collider this body moves (the first enabled one on the object), or nullptr.
    Collider* BodyCollider() const;

    // Authored: mass, drag, angularDrag, useGravity, isKinematic and constraints, a list of
    // flag names ("FreezePositionX" ... "FreezeRotationZ", "FreezePosition",
    // "FreezeRotation", "FreezeAll").
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    void SettingsChanged();

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = FreezeNone;
    // Kept while there is no simulated body (also the pending velocity changes).
    Vector3 velocity_{0.f};
    Vector3 angularVelocity_{0.f};
};

}  // namespace Engine

#include "engine/physics/Rigidbody.h"

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {
btRigidBody* DynamicBody(const Rigidbody& rb) {
    Collider* c = rb.BodyCollider();
    if (!c || !c->InWorld()) return nullptr;
    PhysicsBody* b = PhysicsWorldImpl::BodyOf(*c);
    return b->rigidbody == &rb && b->dynamic ? b->body.get() : nullptr;
}

// The body to push or set going: woken, since a sleeping body ignores both.
btRigidBody* WokenBody(const Rigidbody& rb) {
    btRigidBody* b = DynamicBody(rb);
    if (b) b->activate(true);
    return b;
}
}  // namespace

Collider* Rigidbody::BodyCollider() const {
    for (auto& comp : Owner().Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void Rigidbody::SettingsChanged() {
    if (Collider* c = BodyCollider(); c && c->InWorld()) PhysicsWorld::Instance().Rebuild(*c);
}

void Rigidbody::OnEnable() {
    SettingsChanged();
}

void Rigidbody::OnDisable() {
    if (Collider* c = BodyCollider(); c && c->InWorld() && !Owner().IsDestroyed())
        PhysicsWorld::Instance().Rebuild(*c);
}

void Rigidbody::SetMass(float m) {
    if (!(m > 0.f) || !std::isfinite(m)) {
        Log::Warning("A rigid body's mass must be positive; kept " + std::to_string(mass_),
                     Owner().Name());
        return;
    }
    mass_ = m;
    SettingsChanged();
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::isfinite(d) && d > 0.f ? d : 0.f;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::isfinite(d) && d > 0.f ? d : 0.f;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool on) {
    if (isKinematic_ == on) return;
    if (btRigidBody* b = DynamicBody(*this)) velocity_ = FromBt(b->getLinearVelocity());
    if (on) velocity_ = angularVelocity_ = Vector3(0.f);
    isKinematic_ = on;
    SettingsChanged();
}

void Rigidbody::SetConstraints(uint32_t c) {
    constraints_ = c;
    SettingsChanged();
}

Vector3 Rigidbody::Velocity() const {
    if (btRigidBody* b = DynamicBody(*this)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!IsFinite(v)) {
        Log::Warning("A rigid body's velocity must be finite; ignored", Owner().Name());
        return;
    }
    velocity_ = v;
    if (btRigidBody* b = WokenBody(*this)) b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
}

Vector3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* b = DynamicBody(*this)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!IsFinite(w)) return;
    angularVelocity_ = w;
    if (btRigidBody* b = WokenBody(*this)) b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!IsFinite(f)) {
        Log::Warning("A force must be finite; ignored", Owner().Name());
        return;
    }
    if (isKinematic_) return;
    btRigidBody* b = WokenBody(*this);
    if (!b) {
        // No simulated body yet (colliders off): keep the velocity change for when it comes.
        if (mode == ForceMode::VelocityChange) velocity_ += f;
        if (mode == ForceMode::Impulse) velocity_ += f / mass_;
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(ToBt(f * mass_));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(ToBt(f * mass_));
            break;
    }
}

}  // namespace Engine

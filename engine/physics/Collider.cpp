#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// A body's collider changed: every collider of the object takes its new role.
void RefreshSiblings(SceneObject& o, Collider* except) {
    if (!o.GetComponent<Rigidbody>()) return;
    for (Collider* c : o.GetComponents<Collider>())
        if (c != except && c->InWorld()) PhysicsWorld::Instance().Rebuild(*c);
}
}  // namespace

Collider::~Collider() {
    // Normally gone since OnDisable; never raise callbacks from a half-destroyed object.
    if (world_) world_->Forget(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Instance().Add(*this);
    RefreshSiblings(Owner(), this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
    if (!Owner().IsDestroyed()) RefreshSiblings(Owner(), this);
}

void Collider::ShapeChanged() {
    if (world_)
        world_->Rebuild(*this);
    else if (IsActiveAndEnabled())
        PhysicsWorld::Instance().Add(*this);  // it may have been left out for a bad shape
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    return Owner().GetComponent<Rigidbody>();
}

void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

}  // namespace Engine

// Turning colliders into Bullet bodies and keeping their poses in step with their objects.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
float MaxOf(float a, float b) {
    return a > b ? a : b;
}

// Linear drag as "velocity / (1 + drag dt) per step", expressed as Bullet's damping, which
// scales velocity by (1 - damping)^dt.
float DampingFor(float drag, float dt) {
    // Written as a negated test so that NaN drag, like zero or negative drag, gives no damping.
    if (!(drag > 0.f)) return 0.f;
    // With drag 1 and dt 0.02 a step keeps 1 / 1.02 = 0.980 of the velocity. Raised to 1 / dt = 50
    // that is 0.372 per second, so the damping is 0.628.
    float perStep = 1.f / (1.f + drag * dt);
    return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

// Builds the shape for a collider at scale s, which Build has already made non-negative and
// finite. On success b owns the shape and whatever data it points into; on failure why completes
// the warning that Build logs.
bool MakeShape(Collider& c, const Vector3& s, PhysicsBody& b, std::string& why) {
    switch (c.Shape()) {
        case ColliderShape::Box: {
            Vector3 half = static_cast<BoxCollider&>(c).Size() * 0.5f * s;
            float smallest = std::min({half.x, half.y, half.z});
            if (!IsFinite(half) || !(smallest > 1e-6f)) {
                why = "has a zero or invalid size";
                return false;
            }
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The default margin would eat thin boxes; keep the outer extents exact.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            b.shape = std::move(box);
            return true;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the largest scale axis wins: radius 0.5 at scale
            // (1, 2, 1) becomes 1.
            float r = static_cast<SphereCollider&>(c).Radius() * MaxOf(s.x, MaxOf(s.y, s.z));
            if (!std::isfinite(r) || !(r > 1e-6f)) {
                why = "has a zero or invalid radius";
                return false;
            }
            b.shape = std::make_unique<btSphereShape>(r);
            return true;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = std::clamp(cap.Direction(), 0, 2);
            // The radius follows the larger of the two scales across the capsule's axis, while the
            // height follows the scale along it.
            float across = axis == 0   ? MaxOf(s.y, s.z)
                           : axis == 1 ? MaxOf(s.x, s.z)
                                       : MaxOf(s.x, s.y);
            float r = cap.Radius() * across;
            float h = cap.Height() * s[axis];
            if (!std::isfinite(r) || !std::isfinite(h) || !(r > 1e-6f)) {
                why = "has a zero or invalid radius";
                return false;
            }
            // The collider's height includes both round caps, but Bullet wants only the distance
            // between their centres. Height 2 with radius 0.5 leaves 1; height 0.5 with the same
            // radius would be negative, so it becomes 0 and the capsule is a sphere.
            float straight = std::max(0.f, h - 2.f * r);
            if (axis == 0)
                b.shape = std::make_unique<btCapsuleShapeX>(r, straight);
            else if (axis == 1)
                b.shape = std::make_unique<btCapsuleShape>(r, straight);
            else
                b.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            return true;
        }
        case ColliderShape::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            const auto& v = m.Vertices();
            const auto& idx = m.Indices();
            if (idx.size() < 3 || idx.size() % 3 != 0) {
                why = "has no triangles";
                return false;
            }
            // Indices are checked before the mesh is built, because Bullet reads vertices through
            // them without a bounds check.
            for (uint32_t i : idx)
                if (i >= v.size()) {
                    why = "has a triangle index past its vertices";
                    return false;
                }
            for (auto& p : v)
                if (!IsFinite(p)) {
                    why = "has a vertex that is not a number";
                    return false;
                }
            // Bullet's vertex array stores pointers, not copies. The vertices and indices
            // therefore live in b, and must neither be resized nor freed while the shape uses
            // them.
            b.meshVertices.reserve(v.size() * 3);
            for (auto& p : v) b.meshVertices.insert(b.meshVertices.end(), {p.x, p.y, p.z});
            b.meshIndices.assign(idx.begin(), idx.end());
            b.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(idx.size() / 3), b.meshIndices.data(), 3 * sizeof(int),
                static_cast<int>(v.size()), b.meshVertices.data(), 3 * sizeof(btScalar));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(b.mesh.get(), true);
            // The stored vertices stay unscaled; the scale is applied by the shape, unlike the
            // other shapes, whose dimensions are multiplied beforehand.
            shape->setLocalScaling(ToBt(s));
            b.shape = std::move(shape);
            return true;
        }
    }
    return false;
}
}  // namespace

// Creates a body that is posed but not yet in the simulation; Insert adds it. Returns null when
// the shape is refused, so callers must handle a collider without a body.
std::unique_ptr<PhysicsBody> PhysicsWorldImpl::Build(Collider& c) {
    SceneObject& o = c.Owner();
    auto b = std::make_unique<PhysicsBody>();
    b->collider = &c;
    // A mirrored object has negative scale, which would give negative sizes: (-1, 2, 1) is used as
    // (1, 2, 1).
    Vector3 s = glm::abs(o.LossyScale());
    if (!IsFinite(s)) s = Vector3(1.f);
    b->scale = s;
    std::string why;
    if (!MakeShape(c, s, *b, why)) {
        Log::Warning(c.TypeName() + " on '" + o.Name() + "' " + why + ": it is left out of physics",
                     o.Name());
        return nullptr;
    }
    Rigidbody* rb = o.GetComponent<Rigidbody>();
    // Only the collider that the rigid body names as its body collider is driven by it. Others on
    // the same object are built as static.
    if (rb && rb->IsActiveAndEnabled() && rb->BodyCollider() == &c) {
        b->rigidbody = rb;
        b->kinematic = rb->IsKinematic();
        if (!b->kinematic && c.Shape() == ColliderShape::Mesh) {
            Log::Warning("A mesh collider cannot be dynamic; '" + o.Name() + "' moves as kinematic",
                         o.Name());
            b->kinematic = true;
        }
        b->dynamic = !b->kinematic;
    }
    // Bullet treats zero mass as immovable, so a dynamic body gets at least 1e-4 and everything
    // else exactly 0.
    float mass = b->dynamic ? std::max(rb->Mass(), 1e-4f) : 0.f;
    btVector3 inertia(0.f, 0.f, 0.f);
    if (b->dynamic) b->shape->calculateLocalInertia(mass, inertia);
    // No motion state is passed: poses travel through PushPose and WriteBack instead.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->shape.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.f;
    b->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b->body;
    int flags = body.getCollisionFlags();
    // A trigger still produces contact manifolds, which the event code reads, but it pushes
    // nothing.
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserPointer(&c);
    body.setUserIndex2((c.IsTrigger() ? kTriggerFlag : 0) |
                       (!b->dynamic && !c.IsTrigger() ? kDrivenSolidFlag : 0));
    // A dynamic body that has come to rest sleeps (a match's thrown rag-dolls pile up by the
    // hundred); whatever moves it from outside wakes it. Kinematic bodies and triggers stay
    // awake, so what they touch is always looked at and a kinematic push wakes a sleeper; a
    // static solid counts as asleep, so a sleeper lying on it is left alone.
    if (b->dynamic)
        body.forceActivationState(ACTIVE_TAG);
    else if (b->kinematic || c.IsTrigger())
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.forceActivationState(ISLAND_SLEEPING);
    if (b->dynamic) {
        // DampingFor divides by dt, so a fixed step of zero falls back to 0.02.
        float dt = Time::FixedDeltaTime() > 0.f ? Time::FixedDeltaTime() : 0.02f;
        body.setDamping(DampingFor(rb->Drag(), dt), DampingFor(rb->AngularDrag(), dt));
        uint32_t k = rb->Constraints();
        body.setLinearFactor(btVector3(k & FreezePositionX ? 0.f : 1.f,
                                       k & FreezePositionY ? 0.f : 1.f,
                                       k & FreezePositionZ ? 0.f : 1.f));
        body.setAngularFactor(btVector3(k & FreezeRotationX ? 0.f : 1.f,
                                        k & FreezeRotationY ? 0.f : 1.f,
                                        k & FreezeRotationZ ? 0.f : 1.f));
        // Velocities kept on the Rigidbody carry over to the new body, with the frozen axes
        // multiplied out.
        body.setLinearVelocity(ToBt(rb->velocity_) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(rb->angularVelocity_) * body.getAngularFactor());
    }
    // The offset must be set before PushPose, which places the body with it. Forcing the push
    // skips the layer check, which would otherwise remove a body that was never added, and the
    // comparison with a last pose that does not exist yet.
    b->offset = c.Center() * s;
    PushPose(*b, true);
    return b;
}

void PhysicsWorldImpl::Insert(PhysicsBody& b) {
    // The layer is clamped because it becomes a shift count: layer 3 gives filter group 8, and its
    // matrix row gives the mask.
    b.layer = std::clamp(b.collider->Owner().Layer(), 0, Layers::Count - 1);
    b.body->setUserIndex(b.layer);
    world->addRigidBody(b.body.get(), static_cast<int>(1u << b.layer),
                        static_cast<int>(Layers::CollisionMask(b.layer)));
    // This has to follow addRigidBody, which assigns the world's gravity to a body without the
    // flag. The flag then keeps later world gravity changes away from it.
    if (b.dynamic && !b.rigidbody->UseGravity()) {
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0.f, 0.f, 0.f));
    }
}

void PhysicsWorldImpl::PushPose(PhysicsBody& b, bool force) {
    SceneObject& o = b.collider->Owner();
    if (!force && std::clamp(o.Layer(), 0, Layers::Count - 1) != b.layer) {
        // A layer move (rag-doll on, rag-doll off) re-files the body under its new filter.
        world->removeRigidBody(b.body.get());
        Insert(b);
    }
    Vector3 p = o.Position();
    Quaternion q = o.Rotation();
    // Exact comparison is intended: WriteBack stores the pose it left on the object, so a
    // difference means something else moved it. NaN never compares equal and so goes on to the
    // check below.
    if (!force && p == b.lastPosition && q == b.lastRotation) {
        // A kinematic body that stopped must lose the velocity of its last move, or it would go on
        // pushing what it touches.
        if (b.kinematic) {
            b.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
            b.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
        }
        return;
    }
    if (!IsFinite(p) || !IsFinite(q)) {
        if (!b.badPoseLogged)
            Log::Warning("'" + o.Name() +
                             "' has a position or rotation that is not a number; "
                             "its collider keeps its last good pose",
                         o.Name());
        b.badPoseLogged = true;
        return;
    }
    b.badPoseLogged = false;
    q = glm::normalize(q);
    // The body sits at the collider's centre, not the object's origin. An unrotated object at y =
    // 2 with offset y = 1 puts the body at y = 3, and WriteBack subtracts the offset again.
    btTransform t(ToBt(q), ToBt(p + q * b.offset));
    if (b.kinematic && !force) {
        // Kinematic bodies push dynamic ones with the velocity of their scripted motion.
        btVector3 lin, ang;
        // Must run before setWorldTransform, since it needs the old pose: 0.1 units in a 0.02 step
        // gives 5 units per second.
        btTransformUtil::calculateVelocity(b.body->getWorldTransform(), t, lastStep, lin, ang);
        b.body->setLinearVelocity(lin);
        b.body->setAngularVelocity(ang);
    }
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    if (b.dynamic) b.body->activate(true);  // moved from outside: a sleeper must look again
    b.lastPosition = p;
    // Stored as the object reports it, not as the normalized q, so that the next comparison
    // matches when nothing moved.
    b.lastRotation = o.Rotation();
}

void PhysicsWorldImpl::WriteBack(PhysicsBody& b) {
    // A sleeping body no longer moves: its pose is written once more (the step it fell
    // asleep in still moved it) and then left alone.
    if (!b.body->isActive()) {
        if (b.restWritten) return;
        b.restWritten = true;
    } else {
        b.restWritten = false;
    }
    const btTransform& t = b.body->getWorldTransform();
    Quaternion q = FromBt(t.getRotation());
    Vector3 p = FromBt(t.getOrigin()) - q * b.offset;
    // A simulation result that is not finite is not written, so the object keeps its previous
    // pose.
    if (!IsFinite(p) || !IsFinite(q)) return;
    SceneObject& o = b.collider->Owner();
    o.SetPositionAndRotation(p, q);
    // Read back from the object instead of copied from p and q, so PushPose compares like with
    // like and does not take this write for an outside move that wakes the body.
    b.lastPosition = o.Position();
    b.lastRotation = o.Rotation();
}

}  // namespace Engine

// Ray, sphere and overlap queries. Layer masks and trigger handling are applied in the
// broadphase callbacks, so filtered colliders cost no narrow-phase test.
#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {
// Longer rays lose all precision in single floats; nothing in a level is this far.
constexpr float kMaxQueryDistance = 1e5f;

// An infinite maxDistance passes, as callers clamp it, but NaN does not. The squared length limit
// of 1e-12 refuses directions shorter than 1e-6.
bool BadRay(const Vector3& origin, const Vector3& dir, float maxDistance, float radius = 0.f) {
    if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance) || !std::isfinite(radius) ||
        glm::dot(dir, dir) < 1e-12f) {
        Log::Warning(
            "A physics query was given a position or direction that is not usable; "
            "it hits nothing");
        return true;
    }
    return false;
}

// The object's user pointer must hold a Collider; it is used without a check.
void Fill(RaycastHit& h, const btCollisionObject* o, const btVector3& point,
          const btVector3& normal, float distance) {
    Collider* c = ColliderOf(o);
    h.point = FromBt(point);
    h.normal = glm::normalize(FromBt(normal));
    h.distance = distance;
    h.collider = c;
    Rigidbody* rb = c->AttachedRigidbody();
    // An inactive rigidbody is reported as null, just as if the collider had none.
    h.rigidbody = rb && rb->IsActiveAndEnabled() ? rb : nullptr;
    h.object = &c->Owner();
}

// Every query callback filters candidates the same way: layer mask and trigger rule.
template <class Base>
struct Filtered : Base {
    // The trailing arguments go to the Bullet base: ClosestRay and ClosestSweep pass the two end
    // points, AllRays and Overlaps pass nothing.
    template <class... A>
    Filtered(const PhysicsWorldImpl& w, LayerMask m, QueryTriggerInteraction q, A&&... baseArgs)
        : Base(std::forward<A>(baseArgs)...), world(w), mask(m), triggers(q) {}
    // Replaces Bullet's own group and mask test, which is not called, so the query's mask alone
    // decides about layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                             triggers);
    }
    const PhysicsWorldImpl& world;
    LayerMask mask;
    QueryTriggerInteraction triggers;
};

using ClosestRay = Filtered<btCollisionWorld::ClosestRayResultCallback>;
using ClosestSweep = Filtered<btCollisionWorld::ClosestConvexResultCallback>;

// Appends hits to the caller's vector in the order Bullet finds them; RaycastAll does the sorting.
struct AllRays : Filtered<btCollisionWorld::RayResultCallback> {
    AllRays(const PhysicsWorldImpl& w, LayerMask m, QueryTriggerInteraction q, float len,
            std::vector<RaycastHit>& out, const btVector3& a, const btVector3& b)
        : Filtered(w, m, q), length(len), hits(out), from(a), to(b) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A normal given in the object's space is turned into world space by the object's
        // rotation.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        RaycastHit h;
        // The fraction runs from 0 at `from` to 1 at `to`: 0.25 on a ray of length 40 gives
        // distance 10 and a point a quarter of the way along.
        Fill(h, r.m_collisionObject, from.lerp(to, r.m_hitFraction), n, r.m_hitFraction * length);
        hits.push_back(h);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
    float length;
    std::vector<RaycastHit>& hits;
    btVector3 from, to;
};

// Adds a collider once per contact point, so it can appear several times until OverlapSphere
// removes the repeats.
struct Overlaps : Filtered<btCollisionWorld::ContactResultCallback> {
    Overlaps(const PhysicsWorldImpl& w, LayerMask m, QueryTriggerInteraction q,
             std::vector<Collider*>& out)
        : Filtered(w, m, q), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ColliderOf(o) && world.Accepts(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may also report points that are close but still apart; a distance of 0 counts as
        // touching, 0.01 does not.
        if (pt.getDistance() > 0.f) return 0.f;
        // The probe can come as either side. It has no user pointer, so the side with a Collider
        // is the one found.
        const btCollisionObject* o =
            ColliderOf(a->getCollisionObject()) ? a->getCollisionObject() : b->getCollisionObject();
        if (Collider* c = ColliderOf(o)) found.push_back(c);
        return 0.f;
    }
    std::vector<Collider*>& found;
};
}  // namespace

// The layer is tested first, then solids pass whatever `q` says. For a trigger, UseGlobal asks the
// world's setting, Collide accepts and Ignore falls through to false.
bool PhysicsWorldImpl::Accepts(const btCollisionObject* o, LayerMask mask,
                               QueryTriggerInteraction q) const {
    if (!mask.Contains(o->getUserIndex())) return false;
    if (!(o->getUserIndex2() & kTriggerFlag)) return true;
    if (q == QueryTriggerInteraction::UseGlobal) return owner.QueriesHitTriggers();
    return q == QueryTriggerInteraction::Collide;
}

// A zero or negative distance is a silent miss, while a bad ray also logs a warning. `hit` may be
// null when the caller needs just the answer.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    if (BadRay(origin, direction, maxDistance) || !(maxDistance > 0.f)) return false;
    impl_->SyncIfStale();
    // The default distance is infinity, which would give an end point that is not finite.
    float len = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin);
    // Normalising makes `len` a world distance: direction (0,0,2) with a maximum of 10 ends 10
    // units away, not 20.
    btVector3 to = ToBt(origin + glm::normalize(direction) * len);
    ClosestRay cb(*impl_, mask, q, from, to);
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit)
        Fill(*hit, cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
             cb.m_closestHitFraction * len);
    return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                             std::vector<RaycastHit>& hits, float maxDistance, LayerMask mask,
                             QueryTriggerInteraction q) {
    // Cleared before the checks, so a refused ray leaves no hits from an earlier call.
    hits.clear();
    if (BadRay(origin, direction, maxDistance) || !(maxDistance > 0.f)) return 0;
    impl_->SyncIfStale();
    float len = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + glm::normalize(direction) * len);
    AllRays cb(*impl_, mask, q, len, hits, from, to);
    impl_->world->rayTest(from, to, cb);
    // Equal distances are ordered by collider sequence, so the result does not depend on the order
    // in which Bullet visits objects.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->Sequence() < b.collider->Sequence();
    });
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit* hit, float maxDistance, LayerMask mask,
                              QueryTriggerInteraction q) {
    if (BadRay(origin, direction, maxDistance, radius) || !(maxDistance > 0.f)) return false;
    // A zero or negative radius turns the sweep into a plain ray, which does its own sync.
    if (!(radius > 0.f)) return Raycast(origin, direction, hit, maxDistance, mask, q);
    impl_->SyncIfStale();
    float len = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + glm::normalize(direction) * len);
    btSphereShape sphere(radius);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    ClosestSweep cb(*impl_, mask, q, from, to);
    // The reported distance is how far the centre travels, not how far away the hit point is: a
    // sphere of radius 1 swept 10 units at a wall 5 away stops at fraction 0.4, distance 4.
    impl_->world->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return false;
    if (hit)
        Fill(*hit, cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld,
             cb.m_closestHitFraction * len);
    return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                                LayerMask mask, QueryTriggerInteraction q) {
    out.clear();
    // The up vector and 1 merely satisfy the ray checks, so the centre and radius are what is
    // judged here.
    if (BadRay(center, Vec3::Up, 1.f, radius) || !(radius > 0.f)) return 0;
    impl_->SyncIfStale();
    btSphereShape sphere(radius);
    // A temporary object that is not added to the world; it borrows the sphere, which is declared
    // first and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb(*impl_, mask, q, out);
    impl_->world->contactTest(&probe, cb);
    // Sorting puts repeats side by side, as std::unique needs: sequences 3, 1, 3 become 1, 3, 3
    // and then 1, 3.
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->Sequence() < b->Sequence(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

}  // namespace Engine

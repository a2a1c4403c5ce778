// The physics world: one per application, stepping on the fixed tick (FramePhase::
// PhysicsStep: transforms in, one step, transforms out; FramePhase::PhysicsEvents: trigger
// and contact callbacks). Queries read the world as of the last sync, refreshed once per
// frame before the first query so objects moved since the last step are seen where they
// are. Same inputs in the same order give the same results. Two static or kinematic solids
// never meet; a trigger meets every collider its layer collides with, static ones included.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

enum class QueryTriggerInteraction {
    UseGlobal,  // the world's QueriesHitTriggers setting
    Ignore,
    Collide,
};

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* object = nullptr;
};

class PhysicsWorld {
public:
    // The world of the running application, made on first use and hooked into its frame;
    // without an application, a free-standing world that the caller steps.
    static PhysicsWorld& Instance();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 Gravity() const;
    void SetGravity(const Vector3& g);
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

    // One fixed step of `dt` seconds: sync in, simulate, write dynamic bodies back.
    void Step(float dt);
    // Compares the contacts of the last step with the step before and raises callbacks.
    void DispatchEvents();
    // Pushes every collider's transform (and layer) into the simulation now.
    void SyncTransforms();
    // Objects may have moved: the next query syncs first.
    void MarkStale();

    // Closest hit along a ray of at most `maxDistance`; false (and `hit` untouched) on a miss
    // or a bad ray (NaN, zero direction), the latter with a warning.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 LayerMask mask = LayerMask::Everything(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first; returns their number (`hits` is replaced).
    int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                   float maxDistance = std::numeric_limits<float>::infinity(),
                   LayerMask mask = LayerMask::Everything(),
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept from `origin`; colliders it starts inside are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                    float maxDistance = std::numeric_limits<float>::infinity(),
                    LayerMask mask = LayerMask::Everything(),
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, in registration order; returns their number.
    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    size_t ColliderCount() const;

    // Component side. Remove raises the exits of the collider's pairs; Forget does not.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Forget(Collider& c);
    void Rebuild(Collider& c);
    // Joint side: a registered joint is made as soon as both its bodies are simulated.
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    size_t ActiveJointCount() const;

private:
    std::unique_ptr<struct PhysicsWorldImpl> impl_;
    bool queriesHitTriggers_ = true;
    friend struct PhysicsWorldImpl;
};

// Shorthands on the application's world.
namespace Physics {
inline bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                    float maxDistance, LayerMask mask,
                    QueryTriggerInteraction t = QueryTriggerInteraction::UseGlobal) {
    return PhysicsWorld::Instance().Raycast(origin, direction, hit, maxDistance, mask, t);
}
inline bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                       RaycastHit* hit, float maxDistance, LayerMask mask,
                       QueryTriggerInteraction t = QueryTriggerInteraction::UseGlobal) {
    return PhysicsWorld::Instance().SphereCast(origin, radius, direction, hit, maxDistance, mask,
                                               t);
}
}  // namespace Physics

}  // namespace Engine

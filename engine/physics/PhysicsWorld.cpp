/*
 * Keeps a Bullet body for each registered collider and advances the simulation one fixed step at a
 * time. A step pushes object poses in, makes waiting joints, simulates, writes dynamic bodies back
 * and gathers contacts for the later event dispatch. Adding, removing and rebuilding keep three
 * things in agreement: the list of bodies, the collider's back pointers and Bullet's world. Joints
 * are taken down before a body they hold is freed. The application's world is made on demand and
 * bound to its frame, where resync hooks mark poses stale for the next query.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
// Two colliders meet when the collision matrix lets their layers meet, except two static or
// kinematic solids: nothing would ever move them apart or report them.
struct LayerFilter : btOverlapFilterCallback {
    // Both sides must accept each other: if one mask has the other's group but not the reverse,
    // the pair is refused.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Triggers don't carry this flag, so a static trigger still meets static solids.
        return !((o0->getUserIndex2() & kDrivenSolidFlag) &&
                 (o1->getUserIndex2() & kDrivenSolidFlag));
    }
};

struct Binding {
    std::unique_ptr<PhysicsWorld> world;
    Application* app = nullptr;
};
Binding& Bound() {
    static Binding b;
    return b;
}
}  // namespace

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

PhysicsWorld& PhysicsWorld::Instance() {
    Binding& b = Bound();
    Application* app = Application::Current();
    // Two null applications match as well, so without an application the same world is returned on
    // every call.
    if (b.world && b.app == app) return *b.world;
    b.world = std::make_unique<PhysicsWorld>();
    b.app = app;
    if (app) {
        PhysicsWorld* w = b.world.get();
        app->BindSystem(FrameSystem::PhysicsStep, [w] { w->Step(Time::FixedDeltaTime()); });
        app->BindSystem(FrameSystem::PhysicsEvents, [w] { w->DispatchEvents(); });
        // Agents and animation move objects after the fixed steps; late queries must see it.
        app->BindSystem(FrameSystem::PhysicsResync, [w] { w->MarkStale(); });
        app->BindSystem(FrameSystem::AnimationResync, [w] { w->MarkStale(); });
        // Scenes are gone by now, so no collider points at the world any more.
        app->shuttingDown.Add([] {
            Bound().world.reset();
            Bound().app = nullptr;
        });
    }
    return *b.world;
}

// The filter is in place before any body is inserted, so no pair is formed without it.
PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o) : owner(o) {
    filter = std::make_unique<LayerFilter>();
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0.f, -9.81f, 0.f));
    // Same inputs must give the same outputs: no randomised solver order.
    world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
}

// Joints go first, since Unmake wakes the bodies they hold. Clearing the back pointers keeps
// joints and colliders that outlive the world from reaching into it.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (JointRecord& r : joints) {
        Unmake(r);
        r.joint->world_ = nullptr;
    }
    for (auto& b : bodies) {
        world->removeRigidBody(b->body.get());
        b->collider->body_ = nullptr;
        b->collider->world_ = nullptr;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(*this)) {}
// Defined here because the header knows PhysicsWorldImpl by name alone, and unique_ptr needs the
// full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->world->getGravity());
}
void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!IsFinite(g)) {
        Log::Warning("Physics gravity must be finite; kept the previous value");
        return;
    }
    impl_->world->setGravity(ToBt(g));
    // Bodies are given the value one by one and woken, as a sleeping body would stay at rest under
    // the new gravity.
    for (auto& b : impl_->bodies)
        if (b->dynamic && b->rigidbody && b->rigidbody->UseGravity()) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

size_t PhysicsWorld::ColliderCount() const {
    return impl_->bodies.size();
}

// Adding twice does nothing. If Build gives no body the collider stays unregistered, and a later
// Rebuild can try again.
void PhysicsWorld::Add(Collider& c) {
    if (c.body_) return;
    auto body = impl_->Build(c);
    if (!body) return;
    c.world_ = this;
    c.body_ = body.get();
    // Zero means no number yet. The number is kept through Remove, so a collider added again holds
    // its old place in sorted query results.
    if (c.sequence_ == 0) c.sequence_ = impl_->nextSequence++;
    impl_->Insert(*body);
    impl_->bodies.push_back(std::move(body));
}

void PhysicsWorld::Remove(Collider& c) {
    if (!c.body_) return;
    auto& v = impl_->bodies;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& b) { return b->collider == &c; });
    if (it != v.end()) {
        if ((*it)->rigidbody && (*it)->dynamic) {
            // Keep the motion so a body switched off and on again carries on.
            (*it)->rigidbody->velocity_ = FromBt((*it)->body->getLinearVelocity());
            (*it)->rigidbody->angularVelocity_ = FromBt((*it)->body->getAngularVelocity());
        }
        // The order matters: joints and Bullet hold raw pointers to this body, and erase frees it.
        impl_->DropJointsOf(it->get());
        impl_->world->removeRigidBody((*it)->body.get());
        v.erase(it);
    }
    c.body_ = nullptr;
    c.world_ = nullptr;
    impl_->ExitPairsOf(c);
}

// Unlike Remove, saves no velocity and raises no exits; it also drops the stored pairs, which hold
// raw pointers to the collider.
void PhysicsWorld::Forget(Collider& c) {
    if (!c.body_) return;
    auto& v = impl_->bodies;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& b) { return b->collider == &c; });
    if (it != v.end()) {
        impl_->DropJointsOf(it->get());
        impl_->world->removeRigidBody((*it)->body.get());
        v.erase(it);
    }
    c.body_ = nullptr;
    c.world_ = nullptr;
    auto touches = [&](const ContactPair& p) { return p.ca == &c || p.cb == &c; };
    for (auto* list : {&impl_->current, &impl_->scratch})
        list->erase(std::remove_if(list->begin(), list->end(), touches), list->end());
    // Marked rather than erased, so the entries of a dispatch in progress keep their positions.
    for (auto& e : impl_->pending)
        if (touches(e.pair)) e.done = true;
}

// Puts the new body in the old one's slot, so the order of the list stays the same.
void PhysicsWorld::Rebuild(Collider& c) {
    // The contact state of the pair survives: a rebuilt collider still touching raises stay.
    if (!c.body_) {
        if (c.IsActiveAndEnabled()) Add(c);
        return;
    }
    auto& v = impl_->bodies;
    // Used unchecked: a collider with a body always has an entry in the list, as Add sets up both.
    auto it = std::find_if(v.begin(), v.end(), [&](auto& b) { return b->collider == &c; });
    if ((*it)->rigidbody && (*it)->dynamic) {
        (*it)->rigidbody->velocity_ = FromBt((*it)->body->getLinearVelocity());
        (*it)->rigidbody->angularVelocity_ = FromBt((*it)->body->getAngularVelocity());
    }
    // The next Step makes these joints again, against the new body.
    impl_->DropJointsOf(it->get());
    impl_->world->removeRigidBody((*it)->body.get());
    auto fresh = impl_->Build(c);
    if (!fresh) {
        v.erase(it);
        c.body_ = nullptr;
        c.world_ = nullptr;
        impl_->ExitPairsOf(c);
        return;
    }
    c.body_ = fresh.get();
    impl_->Insert(*fresh);
    *it = std::move(fresh);
}

void PhysicsWorld::SyncTransforms() {
    for (auto& b : impl_->bodies) impl_->PushPose(*b, false);
    // Without fresh bounding boxes the broadphase would look for moved objects where they used to
    // be.
    impl_->world->updateAabbs();
    impl_->syncedFrame = Time::FrameCount();
}

// A zero, negative, NaN or infinite dt is ignored, and lastStep keeps its previous value.
void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    impl_->lastStep = dt;
    // Syncing comes before the joints, because BuildJoints takes its frames from the body poses.
    SyncTransforms();
    impl_->BuildJoints();
    // Exactly one internal step of dt: the fixed tick is the only clock.
    impl_->world->stepSimulation(dt, 0, dt);
    for (auto& b : impl_->bodies)
        if (b->dynamic) impl_->WriteBack(*b);
    impl_->CollectContacts(impl_->scratch);
}

void PhysicsWorld::MarkStale() {
    impl_->syncedFrame = -1;
}

// One sync serves a whole frame: of three rays in frame 7 the first syncs and stores 7, the others
// skip it unless MarkStale ran between them.
void PhysicsWorldImpl::SyncIfStale() {
    if (syncedFrame != Time::FrameCount()) owner.SyncTransforms();
}

}  // namespace Engine

// Backend side of PhysicsWorld (Bullet); included by the module's sources only.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

// Bits kept in a collision object's user index 2.
enum BodyFlags : int {
    kTriggerFlag = 1,
    kDrivenSolidFlag = 2,  // static or kinematic and not a trigger
};

struct PhysicsBody {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // set when dynamic or kinematic
    bool dynamic = false;
    bool kinematic = false;
    int layer = 0;
    Vector3 scale{1.f};
    Vector3 offset{0.f};  // collider centre × scale, in the object's rotated frame
    // Object pose last pushed in or written back; a difference means somebody moved it.
    Vector3 lastPosition{0.f};
    Quaternion lastRotation{1.f, 0.f, 0.f, 0.f};
    bool badPoseLogged = false;
    bool restWritten = false;  // asleep, and its resting pose already written back
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btRigidBody> body;
};

// A pair of colliders touching after the last step, keyed by their sequences.
struct ContactPair {
    uint64_t a = 0, b = 0;  // a < b
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    bool trigger = false;
    Collision forA, forB;  // what each side is told (solid pairs)
    bool operator<(const ContactPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool SameAs(const ContactPair& o) const { return a == o.a && b == o.b; }
};

struct JointRecord {
    Joint* joint = nullptr;
    PhysicsBody* a = nullptr;  // the joint object's body, set while made
    PhysicsBody* b = nullptr;  // the connected body, or null for the world
    std::unique_ptr<btTypedConstraint> constraint;
};

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // registration order
    uint64_t nextSequence = 1;
    float lastStep = 0.02f;
    int64_t syncedFrame = -1;

    enum class EventKind { Enter, Stay, Exit };
    struct PendingEvent {
        ContactPair pair;
        EventKind kind;
        bool done;
    };
    std::vector<ContactPair> current;   // touching as of the last dispatch
    std::vector<ContactPair> scratch;   // touching after the last step
    bool fresh = false;                 // a step ran since the last dispatch
    std::vector<PendingEvent> pending;  // the dispatch in progress
    size_t cursor = 0;

    std::vector<JointRecord> joints;  // registration order

    std::unique_ptr<PhysicsBody> Build(Collider& c);
    // Makes every registered joint whose bodies are simulated; drops those that lost them.
    void BuildJoints();
    // Takes down the joints holding a body about to leave the simulation.
    void DropJointsOf(const PhysicsBody* b);
    void Unmake(JointRecord& r);
    void Insert(PhysicsBody& b);
    void PushPose(PhysicsBody& b, bool force);
    void WriteBack(PhysicsBody& b);
    void CollectContacts(std::vector<ContactPair>& out);
    void Deliver(const ContactPair& p, EventKind kind);
    void ExitPairsOf(Collider& c);
    void SyncIfStale();
    bool Accepts(const btCollisionObject* o, LayerMask mask, QueryTriggerInteraction q) const;
    static PhysicsBody* BodyOf(const Collider& c) { return c.body_; }
};

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline Collider* ColliderOf(const btCollisionObject* o) {
    return static_cast<Collider*>(o->getUserPointer());
}
bool IsFinite(const Vector3& v);
bool IsFinite(const Quaternion& q);

}  // namespace Engine

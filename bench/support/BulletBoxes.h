// Static boxes in a plain Bullet world, for the benchmarks that weigh the engine's physics
// against the same queries made on Bullet directly. Each box is in the collision group of its
// layer's bit, as PhysicsWorld files colliders.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace BenchSupport {

struct BoxDef {
    Engine::Vector3 center, size;
    int layer = 1;
};

struct DirectWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit DirectWorld(const std::vector<BoxDef>& boxes) {
        for (auto& b : boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(
                btVector3(b.size.x * 0.5f, b.size.y * 0.5f, b.size.z * 0.5f)));
            btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, shapes.back().get());
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setWorldTransform(btTransform(
                btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
            world.addRigidBody(bodies.back().get(), 1 << b.layer, -1);
        }
        world.updateAabbs();
        world.computeOverlappingPairs();
    }

    // Whether the segment from `from` to `to` meets a box of the groups in `mask`.
    bool Hits(const btVector3& from, const btVector3& to, int mask) {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterMask = mask;
        cb.m_collisionFilterGroup = -1;
        world.rayTest(from, to, cb);
        return cb.hasHit();
    }
};

}  // namespace BenchSupport

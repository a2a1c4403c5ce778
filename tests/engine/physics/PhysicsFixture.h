// A headless application with a fresh layer table, and helpers to author colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/physics/PhysicsWorld.h"

namespace PhysicsTest {

using namespace Engine;

// Records every callback as "<object>.<Event>(<other object>)".
struct Recorder : Component, ICollisionListener {
    std::vector<std::string>* out = nullptr;
    void Put(const char* what, const SceneObject& other) {
        if (out) out->push_back(Owner().Name() + "." + what + "(" + other.Name() + ")");
    }
    void OnTriggerEnter(Collider& c) override { Put("TriggerEnter", c.Owner()); }
    void OnTriggerStay(Collider& c) override { Put("TriggerStay", c.Owner()); }
    void OnTriggerExit(Collider& c) override { Put("TriggerExit", c.Owner()); }
    void OnCollisionEnter(const Collision& c) override {
        Put("CollisionEnter", *c.object);
        lastNormal = c.contactCount > 0 ? c.contacts[0].normal : Vector3(0.f);
    }
    void OnCollisionStay(const Collision& c) override { Put("CollisionStay", *c.object); }
    void OnCollisionExit(const Collision& c) override { Put("CollisionExit", *c.object); }
    Vector3 lastNormal{0.f};
};

struct PhysicsFixture : ::testing::Test {
    std::vector<std::string> events;  // outlives the application: shutdown raises exits
    Application app{ApplicationConfig{0.02f, 8}};

    void SetUp() override { Layers::Reset(); }
    void TearDown() override { Layers::Reset(); }

    Scene& S() { return app.Scenes().ActiveScene(); }
    PhysicsWorld& W() { return PhysicsWorld::Instance(); }
    // One frame of exactly one fixed step.
    void Step(int frames = 1) { app.RunFixed(frames, 0.02f); }

    SceneObject& Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0,
                     bool trigger = false) {
        auto& o = S().CreateObject(name);
        o.SetPosition(pos);
        o.SetLayer(layer);
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetTrigger(trigger);
        return o;
    }
    SceneObject& Ball(const std::string& name, Vector3 pos, float radius, bool trigger = false) {
        auto& o = S().CreateObject(name);
        o.SetPosition(pos);
        auto& c = o.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        return o;
    }
    Recorder& Listen(SceneObject& o) {
        auto& r = o.AddComponent<Recorder>();
        r.out = &events;
        return r;
    }
};

}  // namespace PhysicsTest

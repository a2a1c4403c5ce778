// A 30 × 30 floor split along x = 0 by a wall with one 3-wide gap at z = 0, closed by a
// door (a box collider with a carving obstacle), baked from the scene's colliders.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"

namespace NavTest {

using namespace Engine;

inline NavMeshBuildSettings TestSettings() {
    NavMeshBuildSettings s;
    s.cellSize = 0.2f;
    s.tileSize = 32;
    return s;
}

struct NavFixture : ::testing::Test {
    Application app{ApplicationConfig{0.02f, 8}};
    SceneObject* door = nullptr;

    Scene& S() { return app.Scenes().ActiveScene(); }
    NavigationSystem& Nav() { return NavigationSystem::Instance(); }
    void Frames(int n) { app.RunFixed(n, 0.02f); }

    SceneObject& Solid(const char* name, Vector3 center, Vector3 size) {
        auto& o = S().CreateObject(name);
        o.SetPosition(center);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    void BuildLevel() {
        Solid("Floor", {0, -0.5f, 0}, {30, 1, 30});
        Solid("WallSouth", {0, 1.5f, -8.25f}, {1, 3, 13.5f});
        Solid("WallNorth", {0, 1.5f, 8.25f}, {1, 3, 13.5f});
        door = &Solid("Door", {0, 1.5f, 0}, {1, 3, 3});
        door->AddComponent<NavMeshObstacle>().SetSize({1, 3, 3});
        ASSERT_TRUE(Nav().BakeScene(S(), TestSettings()));
    }
    NavigationAgent& Agent(const char* name, Vector3 at) {
        auto& o = S().CreateObject(name);
        o.SetPosition(at);
        return o.AddComponent<NavigationAgent>();
    }
    void OpenDoor() { door->GetComponent<NavMeshObstacle>()->SetEnabled(false); }
    void CloseDoor() { door->GetComponent<NavMeshObstacle>()->SetEnabled(true); }
    // The check the framework helper makes of an agent.
    static bool Reached(const INavigationAgent& a) {
        return !a.PathPending() && a.RemainingDistance() < a.StoppingDistance() + 0.1f;
    }
    // Runs frames until the agent has reached its destination; false after `limit`.
    bool RunUntilReached(NavigationAgent& a, int limit) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (Reached(a)) return true;
        }
        return false;
    }
};

}  // namespace NavTest

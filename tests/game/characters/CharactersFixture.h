// A headless application with walls on named layers and a field of view at the origin
// looking along +z, for sight, reach and cone tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/characters/FieldOfView.h"

namespace CharactersTest {

using namespace Engine;
using namespace Cragwatch::Characters;

struct CharactersFixture : ::testing::Test {
    Application app{ApplicationConfig{0.02f, 8}};
    int highWall = -1, lowWall = -1;
    FieldOfView* fov = nullptr;

    void SetUp() override {
        Layers::Reset();
        highWall = Layers::Register("HighWall");
        lowWall = Layers::Register("LowWall");
        fov = &MakeFov(S().CreateObject("Eye"));
    }
    void TearDown() override { Layers::Reset(); }

    Scene& S() { return app.Scenes().ActiveScene(); }

    FieldOfView& MakeFov(SceneObject& o) {
        auto& f = o.AddComponent<FieldOfView>();
        f.highWallMask = LayerMask::Of(highWall);
        f.allWallMask = LayerMask::Of(highWall) | LayerMask::Of(lowWall);
        f.rayCastOriginYOffset = 0.5f;
        return f;
    }
    SceneObject& Wall(const std::string& name, Vector3 center, Vector3 size, int layer) {
        auto& o = S().CreateObject(name);
        o.SetPosition(center);
        o.SetLayer(layer);
        o.AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
};

}  // namespace CharactersTest

// The sandbox arena: a walled 40 x 40 m floor with a few inner walls, baked into the
// navigation mesh, a goal zone and box spots scattered by the shared random generator.
// Scene objects carry colliders in every mode and meshes for whoever looks at them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"

namespace Engine {
class Mesh;
class Random;
}  // namespace Engine

namespace Cragwatch::Sandbox {

// Owns the scene's meshes, textures and materials; they go with the scene.
class SandboxAssets : public Engine::Component {
public:
    template <class T>
    T& Keep(std::unique_ptr<T> p) {
        T& ref = *p;
        objects_.push_back(std::move(p));
        return ref;
    }
    Engine::Material& MakeMaterial(Engine::BuiltinShader s, const Engine::Color& c,
                                   Engine::Texture* tex = nullptr);
    std::string TypeName() const override { return "SandboxAssets"; }

private:
    std::vector<std::unique_ptr<Engine::Object>> objects_;
};

// What the arena tells the actors and the tests.
struct LevelLayout {
    static constexpr float HalfSize = 20.f;
    static Engine::Vector3 PlayerStart() { return {0.f, 0.f, -11.f}; }
    static Engine::Vector3 GoalCenter() { return {0.f, 0.f, -16.f}; }
    static Engine::Vector3 GoalSize() { return {6.f, 2.f, 5.f}; }
    static Engine::Vector3 WatcherStart() { return {0.f, 0.f, 12.f}; }
    static std::vector<Engine::Vector3> Waypoints();
};

// Layer of the walls: sight lines are cast against it alone.
int WallLayer();
// Layer of the player and the watcher.
int ActorLayer();

// Builds floor and walls (colliders and meshes) and bakes the navigation mesh from them;
// false when the bake failed (logged).
bool BuildArena(Engine::Scene& scene, SandboxAssets& assets);
// `count` spots on the navigation mesh, reachable from the player's start, clear of the
// walls, the goal, the start and each other; fewer only when the arena has no room left.
std::vector<Engine::Vector3> ScatterBoxes(Engine::Random& random, int count);

}  // namespace Cragwatch::Sandbox

// The navigation service of the running application: owns the baked mesh and the crowd of
// agents, and in FramePhase::Navigation applies obstacle changes (carving), steps the crowd
// and moves and turns the agents' transforms.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshObstacle.h"

class dtCrowd;

namespace Engine {

class NavigationAgent;
class NavMeshObstacle;

class NavigationSystem {
public:
    // The system of the running application, made on first use and hooked into its frame;
    // without an application, a free-standing one that the caller updates.
    static NavigationSystem& Instance();

    explicit NavigationSystem(int maxAgents = 256);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Bakes the mesh agents walk on; agents and obstacles are placed on it again.
    bool Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
    // Bakes from the scene's solid static colliders (see CollectSceneGeometry).
    bool BakeScene(const Scene& scene, const NavMeshBuildSettings& settings = {},
                   LayerMask walkableMask = LayerMask::Everything());
    // How many agents the crowd holds (a setting; 256 by default). Takes effect at the next
    // bake; agents beyond it stay where they are, with a warning.
    void SetMaxAgents(int maxAgents) { maxAgents_ = std::max(1, maxAgents); }
    int MaxAgents() const { return maxAgents_; }
    NavMesh& Mesh() { return mesh_; }
    const NavMesh& Mesh() const { return mesh_; }

    // Query shorthands on the current mesh (false while there is none).
    bool SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance) const {
        return mesh_.SamplePosition(p, hit, maxDistance);
    }
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
        return mesh_.CalculatePath(from, to, path);
    }
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
        return mesh_.Raycast(from, to, hit);
    }

    // One frame: obstacles, crowd step of `dt` seconds, transforms.
    void Update(float dt);
    size_t AgentCount() const { return agents_.size(); }
    dtCrowd* Crowd() const { return crowd_; }

    // Component side.
    void Register(NavigationAgent& a);
    void Unregister(NavigationAgent& a);
    void Register(NavMeshObstacle& o);
    void Unregister(NavMeshObstacle& o);
    // Puts an agent into the crowd at its transform; false when it is off the mesh.
    bool Place(NavigationAgent& a, bool logFailure);

private:
    void ResetCrowd();
    void UpdateObstacles();
    void Uncarve(NavMeshObstacle& o);
    void BeforeStep(NavigationAgent& a);
    void AfterStep(NavigationAgent& a, float dt);

    NavMesh mesh_;
    dtCrowd* crowd_ = nullptr;
    int maxAgents_;
    std::vector<NavigationAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<NavMeshObstacle::CarveBox> boxes_;  // scratch, kept between frames
};

}  // namespace Engine

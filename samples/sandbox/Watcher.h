// The watcher: walks its waypoints over the navigation mesh and chases the player once it
// sees them (within its sight radius and view angle, with no wall in between). When it
// loses sight it searches the last spot it saw them at, then goes back to its rounds.
// After a catch it stands still for a moment and does not look, so the player can get away.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavigationAgent.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::Sandbox {

class Watcher : public Kestrune::Core::BaseMono {
public:
    enum class Mode { Patrol, Chase, Search, Recover };

    std::vector<Engine::Vector3> waypoints;
    Engine::SceneObject* target = nullptr;
    float sightRadius = 8.f;
    float viewAngle = 90.f;  // degrees, the whole cone
    float eyeHeight = 1.2f;
    float patrolSpeed = 2.5f;
    float chaseSpeed = 4.2f;
    float searchTime = 2.5f;
    float recoverTime = 3.f;
    // How long a chase goes on towards the last sighting once the player is out of view.
    float memory = 0.75f;
    // While false (the round is over) the watcher stands still.
    bool active = true;

    // True when a point at eye height above `point` is within the radius and the cone and
    // no wall stands between it and the watcher's eyes.
    bool CanSee(const Engine::Vector3& point) const;
    Mode CurrentMode() const { return mode_; }
    // The watcher touched the player: it stands still and looks away for recoverTime.
    void Caught();

    void Initialize() override;
    void Tick() override;
    std::string TypeName() const override { return "Watcher"; }

private:
    void Enter(Mode m);
    void NextWaypoint();
    Engine::NavigationAgent* Agent() const;

    Mode mode_ = Mode::Patrol;
    size_t waypoint_ = 0;
    float modeTime_ = 0.f;
    float replan_ = 0.f;
    float unseen_ = 0.f;
    Engine::Vector3 lastSeen_{0.f};
};

}  // namespace Cragwatch::Sandbox

/*
 * Drives the watcher as a state machine that Tick advances. Each change of mode goes through
 * Enter, which clears the timers, sets the speed and gives patrol and search their destination,
 * while a chase is steered from Tick. CanSee changes nothing itself; Tick stores a sighting in
 * lastSeen_, the spot that both chase and search head for.
 */
#include "samples/sandbox/Watcher.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"
#include "samples/sandbox/Level.h"

namespace Cragwatch::Sandbox {

using namespace Engine;

bool Watcher::CanSee(const Vector3& point) const {
    Vector3 eye = Owner().Position() + Vector3(0.f, eyeHeight, 0.f);
    Vector3 to = point + Vector3(0.f, eyeHeight, 0.f) - eye;
    float dist = Magnitude(to);
    if (dist > sightRadius) return false;
    // Also keeps the division by `dist` below away from zero.
    if (dist < 1e-3f) return true;
    Vector3 flat(to.x, 0.f, to.z);
    Vector3 fwd = Owner().Forward();
    fwd.y = 0.f;
    // The angle is measured on the ground plane, so height does not count. With a point straight
    // above or below there is no heading to compare, and the cone test is skipped.
    if (SqrMagnitude(flat) > 1e-6f && SqrMagnitude(fwd) > 1e-6f) {
        float cosAngle = glm::dot(Normalized(flat), Normalized(fwd));
        // A smaller cosine means a wider angle: for 90 degrees the limit is cos 45, about 0.707.
        if (cosAngle < std::cos(viewAngle * 0.5f * Deg2Rad)) return false;
    }
    RaycastHit hit;
    // The ray ends at the point, so a wall behind it does not hide it.
    return !PhysicsWorld::Instance().Raycast(eye, to / dist, &hit, dist, LayerMask::Of(WallLayer()),
                                             QueryTriggerInteraction::Ignore);
}

void Watcher::Caught() {
    Enter(Mode::Recover);
    if (auto* a = Agent()) a->ResetPath();
}

void Watcher::Initialize() {
    Enter(Mode::Patrol);
}

NavigationAgent* Watcher::Agent() const {
    return Owner().GetComponent<NavigationAgent>();
}

// Mode and timers are set before NextWaypoint is called, as it takes patrol with a zero modeTime_
// to mean a fresh start. A zero replan_ makes the first tick of a chase plan at once.
void Watcher::Enter(Mode m) {
    mode_ = m;
    modeTime_ = 0.f;
    replan_ = 0.f;
    unseen_ = 0.f;
    NavigationAgent* a = Agent();
    if (!a) return;
    a->SetSpeed(m == Mode::Chase || m == Mode::Search ? chaseSpeed : patrolSpeed);
    if (m == Mode::Patrol) NextWaypoint();
    if (m == Mode::Search) a->SetDestination(lastSeen_);
}

void Watcher::NextWaypoint() {
    NavigationAgent* a = Agent();
    if (!a || waypoints.empty()) return;
    // The nearest waypoint first, then round the list from there.
    if (mode_ == Mode::Patrol && modeTime_ == 0.f) {
        float best = INFINITY;
        for (size_t i = 0; i < waypoints.size(); ++i) {
            float d = glm::distance(waypoints[i], Owner().Position());
            if (d < best) best = d, waypoint_ = i;
        }
    } else {
        // Wraps round: after index 3 of four waypoints comes 0.
        waypoint_ = (waypoint_ + 1) % waypoints.size();
    }
    a->SetDestination(waypoints[waypoint_]);
}

void Watcher::Tick() {
    NavigationAgent* a = Agent();
    if (!a || !a->IsOnNavMesh()) return;
    // Set on each tick, so the agent is released on the first tick after Recover ends.
    a->SetStopped(!active || mode_ == Mode::Recover);
    if (!active) return;
    float dt = Time::DeltaTime();
    modeTime_ += dt;
    bool sees = target && mode_ != Mode::Recover && CanSee(target->Position());
    if (sees) lastSeen_ = target->Position();
    auto arrived = [a] { return !a->PathPending() && a->RemainingDistance() < 0.6f; };
    switch (mode_) {
        case Mode::Patrol:
            if (sees) {
                Log::Info("watcher sees you");
                Enter(Mode::Chase);
            } else if (arrived()) {
                NextWaypoint();
            }
            break;
        case Mode::Chase:
            // A glimpse lost for a moment (a turn, the edge of the cone) is not yet lost.
            unseen_ = sees ? 0.f : unseen_ + dt;
            // With memory at 0.75 and ticks of 0.25 seconds, the fourth tick without a sighting
            // ends the chase.
            if (unseen_ > memory) {
                Log::Info("watcher lost you");
                Enter(Mode::Search);
                break;
            }
            // Re-planned a few times a second: the player keeps moving.
            replan_ -= dt;
            if (replan_ <= 0.f) {
                a->SetDestination(lastSeen_);
                replan_ = 0.2f;
            }
            break;
        case Mode::Search:
            if (sees) {
                Log::Info("watcher sees you");
                Enter(Mode::Chase);
            } else if ((arrived() && modeTime_ > searchTime) || modeTime_ > searchTime + 4.f) {
                // Searching normally ends after arrival and searchTime, but at searchTime + 4 (6.5
                // seconds by default) regardless, so a spot that cannot be reached does not hold
                // the watcher.
                Enter(Mode::Patrol);
            }
            break;
        case Mode::Recover:
            if (modeTime_ >= recoverTime) Enter(Mode::Patrol);
            break;
    }
}

}  // namespace Cragwatch::Sandbox

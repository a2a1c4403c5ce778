/*
 * Gives an object its handle on one Detour crowd slot, named by crowdIndex_, where -1 means it is
 * not on the mesh. Setters only store values; NavigationSystem copies them into the crowd before
 * each step. Destinations, velocities and stops go straight to the crowd agent, and the queries
 * read its target state and corners back. Slots are handed out by NavigationSystem::Place, which
 * SetDestination and Warp call when they need one.
 */
#include "engine/navigation/NavigationAgent.h"

#include <DetourCrowd.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationSystem.h"

namespace Engine {

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
std::string Text(const Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}
// Null when there is no crowd or the agent holds no slot; the getters below turn that into their
// answer for an agent off the mesh.
dtCrowdAgent* CrowdAgent(int index) {
    dtCrowd* crowd = NavigationSystem::Instance().Crowd();
    return crowd && index >= 0 ? crowd->getEditableAgent(index) : nullptr;
}
// NaN and infinity fail the first test and negatives the second. The old value then comes back, so
// a setter can assign the result unconditionally. Zero passes.
float Checked(float v, float fallback, const char* what, const SceneObject& o) {
    if (std::isfinite(v) && v >= 0.f) return v;
    Log::Warning(std::string("NavigationAgent ") + what + " must be a non-negative number; kept " +
                     std::to_string(fallback),
                 o.Name());
    return fallback;
}
}  // namespace

void NavigationAgent::SetSpeed(float s) {
    speed_ = Checked(s, speed_, "speed", Owner());
}
void NavigationAgent::SetAcceleration(float a) {
    acceleration_ = Checked(a, acceleration_, "acceleration", Owner());
}
void NavigationAgent::SetAngularSpeed(float d) {
    angularSpeed_ = Checked(d, angularSpeed_, "angular speed", Owner());
}
void NavigationAgent::SetStoppingDistance(float d) {
    stoppingDistance_ = Checked(d, stoppingDistance_, "stopping distance", Owner());
}
void NavigationAgent::SetRadius(float r) {
    float v = Checked(r, radius_, "radius", Owner());
    // Zero gets through Checked but is dropped here, so the radius stays above zero.
    if (v > 0.f) radius_ = v;
}
void NavigationAgent::SetHeight(float h) {
    float v = Checked(h, height_, "height", Owner());
    if (v > 0.f) height_ = v;
}

void NavigationAgent::OnEnable() {
    NavigationSystem::Instance().Register(*this);
}
void NavigationAgent::OnDisable() {
    NavigationSystem::Instance().Unregister(*this);
}

bool NavigationAgent::SetDestination(const Vector3& target) {
    NavigationSystem& nav = NavigationSystem::Instance();
    const std::string& name = Owner().Name();
    if (!Finite(target)) {
        Log::Warning(
            "NavigationAgent on '" + name + "' was given a destination that is not a number", name);
        return false;
    }
    // Place joins the crowd if the agent has no slot yet, so past this test both the crowd and
    // crowdIndex_ can be used.
    if (!IsActiveAndEnabled() || !nav.Place(*this, true)) {
        Log::Warning("NavigationAgent on '" + name +
                         "' cannot take a destination: it is not active on the navigation mesh",
                     name);
        return false;
    }
    dtCrowd* crowd = nav.Crowd();
    dtNavMeshQuery* q = nav.Mesh().DetourQuery();
    dtPolyRef ref = 0;
    float nearest[3];
    // Searches with the crowd's own filter and box, so the goal is a polygon its agents may walk
    // on. ref stays 0 when none is found, which is why it is tested instead of the status.
    q->findNearestPoly(&target.x, crowd->getQueryHalfExtents(), crowd->getFilter(0), &ref, nearest);
    if (!ref) {
        Log::Warning("NavigationAgent on '" + name + "': destination " + Text(target) +
                         " is off the navigation mesh; it stands still without a path",
                     name);
        ResetPath();
        return false;
    }
    // The same goal again (a chase re-issued every frame) keeps the path being followed.
    const dtCrowdAgent* ag = crowd->getAgent(crowdIndex_);
    // A failed, absent or velocity target does not count as the same, so repeating a destination
    // after a failure plans it afresh.
    bool same = ag->targetRef == ref && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY &&
                glm::distance(FromDt(ag->targetPos), FromDt(nearest)) < 1e-3f;
    if (!same) crowd->requestMoveTarget(crowdIndex_, ref, nearest);
    holding_ = false;
    return true;
}

Vector3 NavigationAgent::Destination() const {
    const dtCrowdAgent* ag = CrowdAgent(crowdIndex_);
    if (ag && ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
        ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY)
        return FromDt(ag->targetPos);
    return Owner().Position();
}

bool NavigationAgent::HasPath() const {
    const dtCrowdAgent* ag = CrowdAgent(crowdIndex_);
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationAgent::PathPending() const {
    const dtCrowdAgent* ag = CrowdAgent(crowdIndex_);
    if (!ag) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavigationAgent::RemainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent(crowdIndex_);
    if (!ag || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY ||
        ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
        return 0.f;
    Vector3 from = FromDt(ag->npos);
    // Until corners are known the straight line stands in, which can be shorter than the real
    // path.
    if (PathPending() || ag->ncorners == 0) return glm::distance(from, FromDt(ag->targetPos));
    // Corners 3 away and then 4 further on, the last being the path's end, give 7. If that corner
    // is not the end and the target lies 6 beyond it, the result is 13.
    float d = 0.f;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 c = FromDt(&ag->cornerVerts[static_cast<size_t>(i) * 3]);
        d += glm::distance(from, c);
        from = c;
    }
    // Beyond the corners in sight the rest is estimated as a straight line.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::distance(from, FromDt(ag->targetPos));
    return d;
}

void NavigationAgent::ResetPath() {
    if (dtCrowd* crowd = NavigationSystem::Instance().Crowd(); crowd && crowdIndex_ >= 0)
        crowd->resetMoveTarget(crowdIndex_);
    holding_ = false;
}

void NavigationAgent::SetStopped(bool stopped) {
    isStopped_ = stopped;
    if (!stopped) return;
    // Clearing all three velocities halts the agent at once instead of letting it brake;
    // BeforeStep then keeps its maximum speed at 0 while isStopped_ is set.
    if (dtCrowdAgent* ag = CrowdAgent(crowdIndex_)) {
        for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0.f;
    }
}

bool NavigationAgent::Warp(const Vector3& position) {
    NavigationSystem& nav = NavigationSystem::Instance();
    const std::string& name = Owner().Name();
    if (!Finite(position)) {
        Log::Warning(
            "NavigationAgent on '" + name + "' cannot warp to a point that is not a number", name);
        if (crowdIndex_ >= 0) Owner().SetPosition(lastWritten_);
        return false;
    }
    NavMeshHit hit;
    // The same reach as in Place. Radius 0.8 and agent height 2 give 1.6 against 1, so 1.6 is
    // used.
    float reach = std::max(radius_ * 2.f, nav.Mesh().Settings().agentHeight * 0.5f);
    if (!nav.Mesh().SamplePosition(position, hit, reach)) {
        Log::Warning("NavigationAgent on '" + name + "' cannot warp to " + Text(position) +
                         ": it is off the navigation mesh; the agent stays where it was",
                     name);
        // BeforeStep calls this when the object has already been moved from outside, so staying
        // where it was means writing the last crowd position back.
        if (crowdIndex_ >= 0) Owner().SetPosition(lastWritten_);
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Owner().SetPosition(hit.position);
        return true;
    }
    // Leaving the crowd and joining it again is what drops the path. The index must be -1 first,
    // because Place returns at once for an agent that still has one.
    if (crowdIndex_ >= 0) nav.Crowd()->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
    Owner().SetPosition(hit.position);
    return nav.Place(*this, true);
}

Vector3 NavigationAgent::Velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(crowdIndex_);
    return ag ? FromDt(ag->vel) : Vector3(0.f);
}

void NavigationAgent::SetVelocity(const Vector3& v) {
    if (!Finite(v)) {
        Log::Warning("NavigationAgent velocity must be finite; ignored", Owner().Name());
        return;
    }
    dtCrowd* crowd = NavigationSystem::Instance().Crowd();
    if (!crowd || crowdIndex_ < 0) return;
    // The agent now has a velocity target, so Destination and RemainingDistance answer as they do
    // without a path.
    crowd->requestMoveVelocity(crowdIndex_, &v.x);
    // Direct steering takes effect at once, not through the acceleration limit.
    dtCrowdAgent* ag = crowd->getEditableAgent(crowdIndex_);
    for (float* dst : {ag->vel, ag->nvel, ag->dvel}) {
        dst[0] = v.x;
        dst[1] = v.y;
        dst[2] = v.z;
    }
}

}  // namespace Engine

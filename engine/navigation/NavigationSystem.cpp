/*
 * Owns the navigation mesh and the crowd, and keeps agents and obstacles in step with them.
 * Components register themselves as raw pointers and must unregister before they die. Each Update
 * first carves changed obstacles, then places agents without a slot and copies their settings in,
 * steps the crowd, and writes positions and headings back to the objects. A bake replaces the
 * mesh, which makes crowd slots and obstacle ids worthless, so Bake renews them all.
 */
#include "engine/navigation/NavigationSystem.h"

#include <DetourCrowd.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
struct Binding {
    std::unique_ptr<NavigationSystem> system;
    Application* app = nullptr;
};
Binding& Bound() {
    static Binding b;
    return b;
}
// The crowd sizes its query box from this radius, so it also decides how far from the mesh
// SetDestination finds a goal.
constexpr float kMaxAgentRadius = 2.f;
}  // namespace

// One system per application: when the current application differs from the one it was made for, a
// new system replaces it. Without an application nothing is bound to the frame, and Update runs
// only if somebody calls it.
NavigationSystem& NavigationSystem::Instance() {
    Binding& b = Bound();
    Application* app = Application::Current();
    if (b.system && b.app == app) return *b.system;
    b.system = std::make_unique<NavigationSystem>();
    b.app = app;
    if (app) {
        NavigationSystem* s = b.system.get();
        app->BindSystem(FrameSystem::Navigation, [s] { s->Update(Time::DeltaTime()); });
        app->shuttingDown.Add([] {
            Bound().system.reset();
            Bound().app = nullptr;
        });
    }
    return *b.system;
}

NavigationSystem::NavigationSystem(int maxAgents) : maxAgents_(std::max(1, maxAgents)) {}

NavigationSystem::~NavigationSystem() {
    // Components can outlive the system, so their slots and ids are cleared; otherwise IsOnNavMesh
    // and IsCarved would go on answering true.
    for (auto* a : agents_) a->crowdIndex_ = -1;
    for (auto* o : obstacles_) {
        o->carvedId_ = 0;
        o->moreIds_.clear();
    }
    dtFreeCrowd(crowd_);
}

// The order matters. The crowd points into the mesh, so it is rebuilt right after it. Obstacle ids
// are zeroed, not removed, since they belong to the mesh before this bake. Obstacles are handled
// before agents, so that agents are placed with the carving already requested.
bool NavigationSystem::Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s) {
    bool ok = mesh_.Bake(geometry, s);
    ResetCrowd();
    for (auto* o : obstacles_) {
        o->carvedId_ = 0;
        o->moreIds_.clear();
        o->dirty_ = true;
    }
    UpdateObstacles();
    for (auto* a : agents_) {
        a->crowdIndex_ = -1;
        a->offMeshLogged_ = false;
        if (ok) Place(*a, true);
    }
    return ok;
}

bool NavigationSystem::BakeScene(const Scene& scene, const NavMeshBuildSettings& s,
                                 LayerMask mask) {
    return Bake(CollectSceneGeometry(scene, mask), s);
}

void NavigationSystem::ResetCrowd() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    if (!mesh_.IsBuilt()) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_->init(maxAgents_, kMaxAgentRadius, mesh_.DetourMesh())) {
        Log::Error("The navigation crowd could not be set up");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    // kWalkFlag is the flag of walkable polygons, and filter 0 is the one Place assigns to agents.
    crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Light avoidance: agents only need to keep from walking through each other.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &p);
}

void NavigationSystem::Register(NavigationAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.offMeshLogged_ = false;
    // An agent that cannot be placed stays in the list, and Update tries it again each frame while
    // there is a crowd.
    Place(a, true);
}

void NavigationSystem::Unregister(NavigationAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
}

void NavigationSystem::Register(NavMeshObstacle& o) {
    if (std::find(obstacles_.begin(), obstacles_.end(), &o) == obstacles_.end())
        obstacles_.push_back(&o);
    // Nothing is carved yet; the flag makes the next UpdateObstacles do it.
    o.dirty_ = true;
}

void NavigationSystem::Uncarve(NavMeshObstacle& o) {
    mesh_.RemoveObstacle(o.carvedId_);
    for (uint32_t id : o.moreIds_) mesh_.RemoveObstacle(id);
    o.carvedId_ = 0;
    o.moreIds_.clear();
}

void NavigationSystem::Unregister(NavMeshObstacle& o) {
    Uncarve(o);
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), &o), obstacles_.end());
}

// Gives the agent a crowd slot at the mesh point nearest its object and moves the object there. A
// failure is logged once: offMeshLogged_ silences the per-frame retries until a placement
// succeeds, the agent registers again or a bake resets it.
bool NavigationSystem::Place(NavigationAgent& a, bool logFailure) {
    if (a.crowdIndex_ >= 0) return true;
    const std::string& name = a.Owner().Name();
    auto fail = [&](const std::string& why) {
        if (logFailure && !a.offMeshLogged_)
            Log::Warning("NavigationAgent on '" + name + "' " + why + "; it stays where it is",
                         name);
        a.offMeshLogged_ = true;
        return false;
    };
    if (!crowd_) return fail("has no navigation mesh to walk on");
    Vector3 p = a.Owner().Position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return fail("has a position that is not a number");
    NavMeshHit hit;
    float reach = std::max(a.radius_ * 2.f, mesh_.Settings().agentHeight * 0.5f);
    if (!mesh_.SamplePosition(p, hit, reach)) return fail("is not on the navigation mesh");
    dtCrowdAgentParams params{};
    params.radius = a.radius_;
    params.height = a.height_;
    params.maxAcceleration = a.acceleration_;
    params.maxSpeed = a.isStopped_ ? 0.f : a.speed_;
    // Both ranges scale with the radius: 0.5 gives 6 and 15. BeforeStep repeats these factors, so
    // change them together.
    params.collisionQueryRange = a.radius_ * 12.f;
    params.pathOptimizationRange = a.radius_ * 30.f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.userData = &a;
    int idx = crowd_->addAgent(&hit.position.x, &params);
    if (idx < 0) return fail("found the crowd full");
    a.crowdIndex_ = idx;
    a.offMeshLogged_ = false;
    a.holding_ = false;
    // Must match the object's new position, or BeforeStep would take the difference for a move
    // from outside and warp the agent.
    a.lastWritten_ = hit.position;
    a.Owner().SetPosition(hit.position);
    return true;
}

void NavigationSystem::UpdateObstacles() {
    // Leaving before the loop keeps dirty_ set, so obstacles enabled before the first bake are
    // carved by it.
    if (!mesh_.IsBuilt()) return;
    for (auto* o : obstacles_) {
        SceneObject& obj = o->Owner();
        Vector3 position = obj.Position();
        Quaternion rotation = obj.Rotation();
        // The same pose as last time gives the same answer as last time: nothing to do.
        if (!o->dirty_ && position == o->seenPosition_ && rotation == o->seenRotation_) continue;
        o->seenPosition_ = position;
        o->seenRotation_ = rotation;
        Vector3 at = obj.TransformPoint(o->center_);
        float yaw = obj.EulerAnglesWorld().y;
        // A failed placement (a bad pose) is retried once the pose changes.
        bool moved = (o->carvedId_ || (o->carving_ && at != o->carvedAt_)) &&
                     (!(glm::distance(at, o->carvedAt_) <= o->moveThreshold_) ||
                      std::abs(yaw - o->carvedYaw_) > 1.f);
        // A pose that is not finite leaves the present carving alone, unless a setting changed as
        // well.
        if (!std::isfinite(at.x + at.y + at.z + yaw) && !o->dirty_) continue;
        // Drift is measured from the last carving, not the last frame, so slow movement adds up:
        // with a threshold of 0.1, two slides of 0.06 re-carve on the second, at 0.12.
        if (!o->dirty_ && !moved) continue;
        Uncarve(*o);
        // Cleared before the carving test, so an obstacle with carving off is uncarved once and
        // then left alone.
        o->dirty_ = false;
        if (!o->carving_) continue;
        o->CarveBoxes(boxes_);
        for (const NavMeshObstacle::CarveBox& b : boxes_) {
            uint32_t id = mesh_.AddBoxObstacle(b.center, b.halfExtents, b.yawDegrees);
            // An id of 0 means the box was not added; the other boxes still are. The first valid
            // id goes to carvedId_, which IsCarved reads.
            if (!id) continue;
            if (!o->carvedId_)
                o->carvedId_ = id;
            else
                o->moreIds_.push_back(id);
        }
        o->carvedAt_ = at;
        o->carvedYaw_ = yaw;
    }
    // Runs even when no obstacle changed in this pass, so removals made by Unregister between
    // updates are handled too.
    mesh_.Update();
}

void NavigationSystem::Update(float dt) {
    UpdateObstacles();
    if (!crowd_) return;
    // Nothing called from these loops may register or unregister an agent, since that would
    // invalidate the iteration over agents_.
    for (auto* a : agents_) {
        if (a->crowdIndex_ < 0) Place(*a, true);
        if (a->crowdIndex_ >= 0) BeforeStep(*a);
    }
    if (!(dt > 0.f) || !std::isfinite(dt)) return;  // time stands still: so do the agents
    crowd_->update(dt, nullptr);
    for (auto* a : agents_)
        if (a->crowdIndex_ >= 0) AfterStep(*a, dt);
}

void NavigationSystem::BeforeStep(NavigationAgent& a) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    Vector3 p = a.Owner().Position();
    if (glm::distance(p, a.lastWritten_) > 1e-4f) {
        // Somebody moved the object: the agent follows it there, without its path.
        if (!a.Warp(p)) return;
        // Warp removed the crowd agent and added a new one, possibly in another slot, so the old
        // pointer must not be used.
        ag = crowd_->getEditableAgent(a.crowdIndex_);
    }
    bool endInSight = ag->ncorners > 0 &&
                      (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                      ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    // Holding needs the path's end in sight, because otherwise the distance is partly a
    // straight-line guess and could stop the agent just round a corner from its goal. It is
    // decided anew each frame, so a goal that moves off sets the agent walking again.
    a.holding_ = endInSight && a.RemainingDistance() <= a.stoppingDistance_;
    float want = a.isStopped_ || a.holding_ ? 0.f : a.speed_;
    if (ag->params.maxSpeed != want || ag->params.maxAcceleration != a.acceleration_ ||
        ag->params.radius != a.radius_ || ag->params.height != a.height_) {
        dtCrowdAgentParams params = ag->params;
        params.maxSpeed = want;
        params.maxAcceleration = a.acceleration_;
        params.radius = a.radius_;
        params.height = a.height_;
        params.collisionQueryRange = a.radius_ * 12.f;
        params.pathOptimizationRange = a.radius_ * 30.f;
        crowd_->updateAgentParameters(a.crowdIndex_, &params);
    }
}

void NavigationSystem::AfterStep(NavigationAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    SceneObject& o = a.Owner();
    Vector3 p = FromDt(ag->npos);
    o.SetPosition(p);
    // Read back instead of copying p, so rounding in the object's transform is not mistaken for an
    // outside move.
    a.lastWritten_ = o.Position();
    if (!a.updateRotation_) return;
    Vector3 v{ag->vel[0], 0.f, ag->vel[2]};
    // This is a squared speed: below 0.01 the agent keeps its heading, which also avoids
    // normalizing a zero vector.
    if (glm::dot(v, v) < 1e-4f) return;
    Quaternion target = LookRotation(glm::normalize(v));
    // At 120 degrees per second and a 0.05 second step, the turn is at most 6 degrees.
    o.SetRotation(RotateTowards(o.Rotation(), target, a.angularSpeed_ * dt));
}

}  // namespace Engine

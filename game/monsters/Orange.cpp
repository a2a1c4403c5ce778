/*
 * Runs a patrol that breaks off for a hunt. The idle state waits out a timer, the wandering state
 * walks a route from OrangeRoute one waypoint at a time, and both switch to the chase as soon as
 * GetCanSeeEnemy() holds. The route is stored in OrangeRoute and the position along it in the
 * wandering state, so a patrol cut short can go on later. The attack steps hand over to MonsterKit
 * and add the blood, the sound and the throw force here.
 */
#include "game/monsters/Orange.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/monsters/MonsterKit.h"
#include "game/monsters/MonsterStates.h"
#include "game/monsters/OrangeRoute.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;

namespace {
constexpr float RouteIdle = 5.f;
// Stopping distance for the waypoints before the last, so Orange turns towards the next one while
// still 3 units away.
constexpr float WaypointStopping = 3.f;
constexpr float ThrowForce = 15.f;
}  // namespace

void Orange::SetOrangePath(OrangePath* path) {
    orangePath_.Reset(path);
    // Called for its side effect: the route component exists as soon as the graph is set. A null
    // path leaves Route() returning null.
    if (path) OrangeRoute::Of(*path);
}

OrangeRoute* Orange::Route() const {
    OrangePath* p = orangePath_.Get();
    return p ? &OrangeRoute::Of(*p) : nullptr;
}

void Orange::Initialize() {
    MovableCharacter::Initialize();
    MonsterKit::ResetAttack(*this);
}

void Orange::InitComponents() {
    MovableCharacter::InitComponents();
    MonsterKit::DrawCone(*this);
}

void Orange::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    MonsterKit::InitStates<OrangeIdleState, OrangeWanderingState, OrangeChaseState,
                           OrangeAttackState>(*this, states_);
}

void Orange::ListenEvents() {
    MovableCharacter::ListenEvents();
    attackEvents_.Listen(*this);
}

void Orange::StopListenEvents() {
    MovableCharacter::StopListenEvents();
    attackEvents_.Stop(animatorEventListener.Get());
}

void Orange::OnAttack(Runner& enemy) {
    MonsterKit::BeginAttack(*this, enemy);
}

void Orange::OnGrabEnemy() {
    Runner* victim = MonsterKit::GrabVictim(*this, false);
    // Raised when a victim was really grabbed and it is the player; grabbing another runner raises
    // nothing here.
    if (victim && victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise(0);
}

void Orange::OnHit(int index) {
    if (blood) blood->Play();
    // Cycles through three values: index 0 gives 1, 1 gives 2, 2 gives 0 and 3 gives 1 again.
    MonsterKit::Blow(*this, (index + 1) % 3);
}

void Orange::OnThrowEnemy() {
    // The stream ends and the throw sounds even when the victim was lost before.
    if (blood) blood->Stop();
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    MonsterKit::ThrowVictim(*this, true, Owner().Forward() * ThrowForce);
}

void Orange::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

void Orange::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    MonsterKit::AttackFields(f, *this);
}

// --- states ------------------------------------------------------------------------------

void OrangeIdleState::OnStateEnter(Kestrune::Fsm::State* from, const std::any&) {
    orange->Stop();
    orange->PlayAnim(orange->idleAnim, true, 0);
    // The first entry and the end of a patrol get the full 5 s; coming back from another state
    // waits at most 1 s before the patrol goes on.
    bool afterRoute = !from || dynamic_cast<OrangeWanderingState*>(from);
    idleDuration = afterRoute ? RouteIdle : Random::Shared().Range(0.f, 1.f);
}

void OrangeIdleState::OnStateUpdate() {
    // Sight is tested before the timer, so a visible runner wins even in the frame in which the
    // wait ends.
    if (orange->GetCanSeeEnemy()) {
        ChangeState<OrangeChaseState>();
        return;
    }
    idleDuration -= Time::DeltaTime();
    if (idleDuration < 0.f) ChangeState<OrangeWanderingState>();
}

void OrangeWanderingState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    orange->PlayAnim(orange->walkAnim, true, 0);
    OrangeRoute* route = orange->Route();
    // curPoint is left alone here: the state object lives on in states_, so its index still fits
    // the stored route.
    if (route && route->GetPath()) {
        path = route->GetPath();  // an interrupted patrol resumes where it was heading
        return;
    }
    path = route ? route->CreatePath(orange->Position()) : std::vector<Vector3>{};
    curPoint = 0;
}

void OrangeWanderingState::OnStateUpdate() {
    if (orange->GetCanSeeEnemy()) {
        ChangeState<OrangeChaseState>();
        return;
    }
    if (!path || path->empty()) {
        // No patrol graph (or an empty one): stand and look around instead of walking.
        Engine::Log::Warning("Orange \"" + orange->Owner().Name() + "\": no patrol route");
        // Idle entered from this state lasts RouteIdle, so the warning comes back about every 5 s
        // and not every frame.
        ChangeState<OrangeIdleState>();
        return;
    }
    const int n = static_cast<int>(path->size());
    // Keeps the index valid if the path taken over is shorter than the one it was counted on: with
    // n = 4, 6 becomes 3.
    if (curPoint >= n) curPoint = n - 1;
    const auto* s = orange->stat;
    bool last = curPoint >= n - 1;
    float stopping = last ? (s ? s->stoppingDistance : 0.f) : WaypointStopping;
    orange->MovePosition((*path)[static_cast<size_t>(curPoint)], s ? s->walkSpeed : 0.f, stopping);
    if (!orange->IsReachDestination()) return;
    if (!last) {
        ++curPoint;
        return;
    }
    // Without this the next wandering would find the finished route still stored and resume it at
    // its last point.
    if (OrangeRoute* route = orange->Route()) route->ClearPath();
    ChangeState<OrangeIdleState>();
}

}  // namespace Cragwatch

/*
 * Drives a computer-controlled runner through states that each run once per update and hand over
 * with ChangeState. Idle waits briefly and then picks a hiding or moving state through the base
 * class's selectors; errands, wandering and jumping go back to idle when they finish or can't go
 * on. Fleeing comes in two forms, on foot and inside the hide box, which share Flee and return to
 * the matching idle state. Movement and senses belong to the Runner, so the states keep little
 * more than timers and targets.
 */
#include "game/runners/AIStates.h"

#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using Engine::Random;
using Engine::Time;
using Engine::Vector3;

namespace {
constexpr float HideDecisionInterval = 0.2f;
constexpr float FleeAfterLostSight = 1.f;
constexpr float WanderSeconds = 5.f;
constexpr int WanderAttempts = 30;

float RunSpeed(const Runner& r) {
    return r.Speed();
}
float Stopping(const Runner& r) {
    return r.stat ? r.stat->stoppingDistance : 0.f;
}
}  // namespace

// --- idle --------------------------------------------------------------------------------

void RunnerIdleState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    Runner& r = *runner;
    // The entry depends on the state left behind: coming from the box closes it, while a first
    // start or the end of an attack brings the flashlight back up in dark mode. Other states need
    // neither.
    if (dynamic_cast<RunnerIdleBoxState*>(from)) {
        r.CloseHideBox();
    } else if (!from || dynamic_cast<RunnerBeingAttackedState*>(from)) {
        if (r.IsDarkMode) {
            r.PlayAnim(r.flashlightAnim, false, 3);
            r.SetFlashlightHandIKWeight(1.f);
        }
    }
    r.Stop();
    r.PlayAnim(r.idleAnim, true, 0);
    idleDuration = Random::Shared().Range(0.f, 1.f);
}

void RunnerIdleState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    // While an enemy stays in sight, the hide decision is tried again only after more than 0.2
    // seconds: one made at 10.0 is not repeated at 10.1.
    if (r.GetCanSeeEnemy() && Time::GameTime() - lastTimeMakeHideDecision > HideDecisionInterval) {
        lastTimeMakeHideDecision = Time::GameTime();
        // A true result must end the update, or the move selection below could choose a second
        // state in the same step.
        if (AISelectHideState()) return;
    }
    idleDuration -= Time::DeltaTime();
    // Carrying a box or seeing one cuts the pause short, so the random wait only delays a runner
    // with nothing to do.
    if (idleDuration < 0.f || r.HasCollect() || r.IsSeeCollectBox())
        AISelectMoveState(typeid(RunnerIdleState));
}

// --- in the box --------------------------------------------------------------------------

void RunnerIdleBoxState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    Runner& r = *runner;
    // Only a runner coming from plain idle still has to open the box; one that was fleeing inside
    // it just changes to the idle clip.
    if (dynamic_cast<RunnerIdleState*>(from))
        r.OpenHideBox();
    else
        r.PlayAnim(r.idleBoxAnim, true, 0);
    r.Stop();
    idleDuration = Random::Shared().Range(0.f, 1.f);
}

void RunnerIdleBoxState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    // The countdown does not start until the runner is really hidden, so the time spent getting
    // into the box is not taken from the wait.
    if (!r.IsHideInBox) return;
    r.SetCollectedBoxActiveIfHas(false);
    idleDuration -= Time::DeltaTime();
    if (idleDuration >= 0.f) return;
    // The wait is over: with an enemy still in view the runner creeps away inside the box,
    // otherwise it gets out.
    if (r.GetCanSeeEnemy())
        ChangeState<RunnerEvadeBoxState>();
    else
        ChangeState<RunnerIdleState>();
}

void RunnerIdleBoxState::OnStateExit(Kestrune::Fsm::State* to) {
    RunnerState::OnStateExit(to);
    // Fleeing inside the box is the one exit that keeps the disguise; leaving for any other state,
    // an attack included, must undo it.
    if (!dynamic_cast<RunnerEvadeBoxState*>(to)) runner->UnHideStuff();
}

// --- fleeing -----------------------------------------------------------------------------

void RunnerFleeState::Flee(bool inBox) {
    Runner& r = *runner;
    // While an enemy is seen, each step aims afresh and restarts the timer. Once it is out of
    // sight, the runner keeps its last direction until t passes 1 second.
    if (Characters::Character* seen = r.GetCanSeeEnemy()) {
        enemy = seen;
        t = 0.f;
        Vector3 away = r.Position() - seen->Position();
        away.y = 0.f;
        // Height is dropped so the flight stays level: a runner at (3, 0, 4) and an enemy at (0,
        // 2, 0) give (0.6, 0, 0.8). If both stand on the same spot there is no direction to
        // normalize, so the earlier one is kept.
        if (Engine::SqrMagnitude(away) > 0.f) dir = Engine::Normalized(away);
        dir = r.GetEscapeDir(dir, r.AgentRadius());
    }
    r.Move(dir, inBox ? (r.stat ? r.stat->walkSpeed : 0.f) : RunSpeed(r));
    r.Rotate(dir);
    t += Time::DeltaTime();
    if (t > FleeAfterLostSight) {
        if (inBox)
            ChangeState<RunnerIdleBoxState>();
        else
            ChangeState<RunnerIdleState>();
        // The state has already changed, so this step must not go on to collect or deliver.
        return;
    }
    if (!inBox) {
        // A fleeing runner still grabs what it brushes past and delivers on the way.
        TryToCollectBox();
        TryToDropBoxToGoal();
    }
}

void RunnerEvadeState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerFleeState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runAnim, true, 0);
}

void RunnerEvadeState::OnStateUpdate() {
    RunnerFleeState::OnStateUpdate();
    Flee(false);
}

void RunnerEvadeBoxState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerFleeState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runBoxAnim, true, 0);
}

void RunnerEvadeBoxState::OnStateUpdate() {
    RunnerFleeState::OnStateUpdate();
    Flee(true);
}

// --- errands -----------------------------------------------------------------------------

void RunnerMoveToBoxState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runAnim, true, 0);
}

void RunnerMoveToBoxState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    // The target is chosen again on every update, so a box that another runner takes is dropped
    // from the plan. Seeing an enemy, having no reason to pick up or finding no free box all fall
    // through to idle.
    if (!r.GetCanSeeEnemy() && r.ShouldPickCollectBox()) {
        collectBox = r.GetNearestCollectBoxCanSee();
        // The runner knows where every box is, seen or not.
        if (!collectBox) collectBox = r.GetNearestCollectBox();
        if (collectBox && !collectBox->Carrying && !collectBox->Goaled) {
            r.MovePosition(collectBox->Owner().Position(), RunSpeed(r), Stopping(r));
            TryToCollectBox();
            // Checked after the attempt: still empty-handed means keep walking, while a successful
            // grab falls through to idle, which reacts to the carried box.
            if (!r.HasCollect()) return;
        }
    }
    ChangeState<RunnerIdleState>();
}

void RunnerMoveToGoalState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runAnim, true, 0);
}

void RunnerMoveToGoalState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    if (!r.GetCanSeeEnemy() && r.HasCollect()) {
        r.MovePosition(r.GoalPosition(), RunSpeed(r), Stopping(r));
        TryToDropBoxToGoal();
        // Still carrying means the goal is not reached yet; once the box is dropped, control falls
        // through to idle in the same update.
        if (r.HasCollect()) return;
    }
    ChangeState<RunnerIdleState>();
}

void RunnerMoveToTunnelState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runAnim, true, 0);
    // Picked once on entry so the runner keeps to one tunnel; a null result is caught by the first
    // update, which goes back to idle.
    tunnel = runner->GetRandomTunnel();
}

void RunnerMoveToTunnelState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    if (!tunnel || r.GetCanSeeEnemy()) {
        ChangeState<RunnerIdleState>();
        return;
    }
    r.MovePosition(tunnel->Owner().Position(), RunSpeed(r), Stopping(r));
    TryToCollectBox();
    // A box grabbed on the way outranks the tunnel trip, so this check comes before the jump.
    if (r.HasCollect()) {
        ChangeState<RunnerIdleState>();
        return;
    }
    if (r.IsInsideTunnel()) ChangeState<RunnerJumpingState>();
}

void RunnerWanderingState::ReTarget() {
    Runner& r = *runner;
    // Without a stat the wander radius is 0.
    targetPosition = Characters::MovableCharacter::GetWanderTarget(
        r.Position(), r.stat ? r.stat->wanderingRadius : 0.f, WanderAttempts);
}

void RunnerWanderingState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    Runner& r = *runner;
    r.PlayAnim(r.runAnim, true, 0);
    wanderingTime = WanderSeconds;
    ReTarget();
    // The move order is given only here; the updates just watch for a reason to stop.
    r.MovePosition(targetPosition, RunSpeed(r), Stopping(r));
}

void RunnerWanderingState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    // The wander clock stands still during a jump, and no state change can interrupt it from here.
    if (r.Jumping) return;
    wanderingTime -= Time::DeltaTime();
    TryToCollectBox();
    // Whichever comes first ends the walk; the 5 second limit frees a runner that cannot reach its
    // target.
    if (r.GetCanSeeEnemy() || r.IsSeeCollectBox() || r.HasCollect() || r.IsReachDestination() ||
        wanderingTime < 0.f)
        ChangeState<RunnerIdleState>();
}

void RunnerJumpingState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    // The jump starts from the tunnel the runner stands in at this moment, and the state then
    // lasts until the runner's Jumping flag is cleared.
    runner->JumpTunnel(runner->IsInsideTunnel());
}

void RunnerJumpingState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    if (!runner->Jumping) ChangeState<RunnerIdleState>();
}

}  // namespace Cragwatch

#include "game/runners/PlayerStates.h"

#include "game/runners/Runner.h"

namespace Cragwatch {

namespace {
// The first state after set-up and the one after a revive pick the flashlight arm back up.
void TakeFlashlight(Runner& r) {
    if (!r.IsDarkMode) return;
    r.PlayAnim(r.flashlightAnim, false, 3);
    r.SetFlashlightHandIKWeight(1.f);
}

// Picked up while the hide box was still folding back: fold it at once.
void AfterPickUp(Runner& r) {
    if (r.IsClosingHideBox) r.OnCloseBoxDone();
    r.PlayAnim(r.carryAnim, false, 1);
    r.PlayAnim(r.carryAnim, false, 2);
}
}  // namespace

void PlayerIdleState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    Runner& r = *runner;
    if (!from || dynamic_cast<RunnerBeingAttackedState*>(from)) {
        TakeFlashlight(r);
    } else if (dynamic_cast<PlayerIdleBoxState*>(from)) {
        r.CloseHideBox();  // shows the carried box and plays the close and carry clips
    }
    r.Stop();
    r.PlayAnim(r.idleAnim, true, 0);
}

void PlayerIdleState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    r.UpdateInput();
    if (!r.StopInput())
        ChangeState<PlayerMoveState>();
    else if (r.HideBoxButtonTapped)
        ChangeState<PlayerIdleBoxState>();
}

void PlayerMoveState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runAnim, true, 0);
}

void PlayerMoveState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    r.UpdateInput();
    if (r.StopInput()) {
        ChangeState<PlayerIdleState>();
        return;
    }
    r.Move(r.Direction, r.Speed());
    r.Rotate(r.Direction);
    // The player may take the goal's last box: no check of what the goal still needs.
    if (r.TryToPickCollectBox()) AfterPickUp(r);
    if (r.IsInsideGoal() && r.HasCollect()) r.DropCollectBoxToGoalIfHas();
    r.TryRemoveOldTunnel();
    if (r.IsInsideTunnel()) ChangeState<PlayerJumpingState>();
}

void PlayerIdleBoxState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    Runner& r = *runner;
    if (dynamic_cast<PlayerIdleState*>(from))
        r.OpenHideBox();
    else
        r.PlayAnim(r.idleBoxAnim, true, 0);
    r.Stop();
    r.ClearOldTunnel();
}

void PlayerIdleBoxState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    r.UpdateInput();
    // While the box is still opening, the stick and the button are ignored.
    if (!r.IsHideInBox) return;
    r.SetCollectedBoxActiveIfHas(false);
    if (!r.StopInput())
        ChangeState<PlayerMoveBoxState>();
    else if (r.HideBoxButtonTapped)
        ChangeState<PlayerIdleState>();
}

void PlayerIdleBoxState::OnStateExit(Kestrune::Fsm::State* to) {
    RunnerState::OnStateExit(to);
    if (!dynamic_cast<PlayerMoveBoxState*>(to)) runner->UnHideStuff();
}

void PlayerMoveBoxState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    runner->PlayAnim(runner->runBoxAnim, true, 0);
}

void PlayerMoveBoxState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    Runner& r = *runner;
    r.UpdateInput();
    if (r.StopInput()) {
        ChangeState<PlayerIdleBoxState>();
        return;
    }
    r.Move(r.Direction, r.stat ? r.stat->walkSpeed : 0.f);
    r.Rotate(r.Direction);
}

void PlayerJumpingState::OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) {
    RunnerState::OnStateEnter(from, data);
    runner->JumpTunnel(runner->IsInsideTunnel());
}

void PlayerJumpingState::OnStateUpdate() {
    RunnerState::OnStateUpdate();
    runner->UpdateInput();
    if (!runner->Jumping) ChangeState<PlayerIdleState>();
}

}  // namespace Cragwatch

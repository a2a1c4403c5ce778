/*
 * Provides the steps that runner states share: picking up boxes, delivering them and choosing the
 * next state. The decisions read the runner's stack and match data and change state at most once
 * per call. The pick-up and delivery steps leave the current state alone.
 */
#include "game/runners/RunnerState.h"

#include "engine/math/Random.h"
#include "game/runners/AIStates.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

RunnerState::RunnerState(Runner& owner) : CharacterState(owner), runner(&owner) {}

void RunnerState::TryToCollectBox() {
    Runner& r = *runner;
    if (!r.ShouldPickCollectBox() || !r.TryToPickCollectBox()) return;
    // The carry clip below replaces the closing clip on layer 1, whose end event might then never
    // arrive, so the closing is completed here first.
    if (r.IsClosingHideBox) r.OnCloseBoxDone();
    r.PlayAnim(r.carryAnim, false, 1);
    r.PlayAnim(r.carryAnim, false, 2);
}

void RunnerState::TryToDropBoxToGoal() {
    if (runner->IsInsideGoal() && runner->HasCollect()) runner->DropCollectBoxToGoalIfHas();
}

bool RunnerState::AISelectHideState() {
    if (!runner->IsSmartEnough()) return false;
    if (Engine::Random::Shared().Value() < 0.5f)
        ChangeState<RunnerIdleBoxState>();
    else
        ChangeState<RunnerEvadeState>();
    return true;
}

void RunnerState::AISelectMoveState(std::type_index type) {
    Runner& r = *runner;
    if (!r.IsMatchBegan()) {
        ChangeState<RunnerWanderingState>();
        return;
    }
    if (r.HasCollect() && type != typeid(RunnerMoveToGoalState)) {
        ChangeState<RunnerMoveToGoalState>();
        return;
    }
    // In this order, stopping at the first failure: only empty-handed runners draw.
    if (!r.HasCollect() && r.IsSmartEnough() && r.IsRemainCollectBox() &&
        r.ShouldPickCollectBox() && type != typeid(RunnerMoveToBoxState)) {
        ChangeState<RunnerMoveToBoxState>();
        return;
    }
    // A wandering runner that gets this far always goes on to a tunnel. One already heading for a
    // tunnel has an even chance of wandering or carrying on.
    if (Engine::Random::Shared().Value() < 0.5f && type != typeid(RunnerWanderingState)) {
        ChangeState<RunnerWanderingState>();
        return;
    }
    if (type != typeid(RunnerMoveToTunnelState)) ChangeState<RunnerMoveToTunnelState>();
}

}  // namespace Cragwatch

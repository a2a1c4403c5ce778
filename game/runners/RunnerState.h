// RunnerState: the base of every runner state, player and AI, with the AI's shared steps
// (collect, deliver, and the two decisions). The states themselves are in PlayerStates.h
// and AIStates.h; RunnerBeingAttackedState is shared and does nothing.
#pragma once

#include <typeindex>

#include "game/characters/Character.h"

namespace Cragwatch {

class Runner;

class RunnerState : public Characters::CharacterState {
public:
    explicit RunnerState(Runner& owner);

    Runner* runner;

protected:
    // The AI's pick-up: only while the goal needs more than the last box.
    void TryToCollectBox();
    void TryToDropBoxToGoal();
    // A monster is seen: maybe hide (RunnerIdleBoxState) or flee (RunnerEvadeState).
    bool AISelectHideState();
    // Where to go next; `type` is the caller's state type, so it never re-enters itself.
    void AISelectMoveState(std::type_index type);
};

// Caught: waits for Revive.
class RunnerBeingAttackedState : public RunnerState {
public:
    using RunnerState::RunnerState;
};

}  // namespace Cragwatch

// The player's states: the stick steers the runner directly (velocity, not a path), running
// into a box picks it up, into the goal delivers, into a tunnel jumps; with the stick
// released a tap of the box button hides the runner, and moving while hidden shuffles the
// box along at walking speed.
#pragma once

#include "game/runners/RunnerState.h"

namespace Cragwatch {

class PlayerIdleState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class PlayerMoveState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class PlayerIdleBoxState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
    void OnStateExit(Kestrune::Fsm::State* to) override;
};

class PlayerMoveBoxState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class PlayerJumpingState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

}  // namespace Cragwatch

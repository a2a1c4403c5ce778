// The AI runner's ten states. Every decision is taken again in RunnerIdleState; the others
// run until their own end and return there. How clever a runner is comes from its stat's
// iq alone (IsSmartEnough).
#pragma once

#include "engine/math/Math.h"
#include "game/runners/RunnerState.h"

namespace Cragwatch {

class CollectBox;
class Tunnel;
namespace Characters {
class Character;
}

class RunnerIdleState : public RunnerState {
public:
    using RunnerState::RunnerState;
    float idleDuration = 0.f;
    float lastTimeMakeHideDecision = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

// What the two fleeing states share: the monster last seen, the flee direction and the
// seconds since the monster was last seen.
class RunnerFleeState : public RunnerState {
public:
    using RunnerState::RunnerState;
    Characters::Character* enemy = nullptr;
    Engine::Vector3 dir{0.f};
    float t = 0.f;

protected:
    // One step of fleeing; `inBox` walks, grabs nothing and falls back to idling in the box.
    void Flee(bool inBox);
};

class RunnerEvadeState : public RunnerFleeState {
public:
    using RunnerFleeState::RunnerFleeState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RunnerEvadeBoxState : public RunnerFleeState {
public:
    using RunnerFleeState::RunnerFleeState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RunnerIdleBoxState : public RunnerState {
public:
    using RunnerState::RunnerState;
    float idleDuration = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
    void OnStateExit(Kestrune::Fsm::State* to) override;
};

class RunnerMoveToBoxState : public RunnerState {
public:
    using RunnerState::RunnerState;
    CollectBox* collectBox = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RunnerMoveToGoalState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RunnerMoveToTunnelState : public RunnerState {
public:
    using RunnerState::RunnerState;
    Tunnel* tunnel = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RunnerWanderingState : public RunnerState {
public:
    using RunnerState::RunnerState;
    Engine::Vector3 targetPosition{0.f};
    float wanderingTime = 0.f;

    void ReTarget();

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RunnerJumpingState : public RunnerState {
public:
    using RunnerState::RunnerState;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

}  // namespace Cragwatch

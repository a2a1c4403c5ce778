// The hunting states that Blue, Green and Orange share: idle, stroll, follow, chase and
// attack, written once. A hunt `H` names the monster (`Monster`), its state base (`State`,
// which gives `Monster()`), its five state types (`Idle`, `Wandering`, `Follow`, `Chase`,
// `Attack`; the machine is addressed by them, so each monster keeps its own named classes
// derived from these) and its differences:
//   ChaseRuns           the chase runs (run clip and speed) rather than walks
//   ChaseAcceleration   the agent's acceleration during a chase (0: the stat's own)
//   AttackAcceleration  the agent's acceleration during an attack (0: the stat's own)
//   Dashes              the attack dashes at where the victim stood once the clip's dash
//                       event comes; otherwise the monster turns towards that place
#pragma once

#include <any>

#include "engine/math/Random.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "game/characters/Character.h"
#include "game/monsters/MonsterStates.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

// Short idle (0 to 1 s); a runner in sight starts a chase; then, smart enough and with some
// runner targetable, a follow, else a stroll.
template <class H>
class HunterIdleState : public H::State {
public:
    using H::State::State;
    float idleDuration = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State*, const std::any&) override {
        auto& m = this->Monster();
        m.Stop();
        m.PlayAnim(m.idleAnim, true, 0);
        idleDuration = Engine::Random::Shared().Range(0.f, 1.f);
    }
    void OnStateUpdate() override {
        auto& m = this->Monster();
        if (m.GetCanSeeEnemy()) {
            this->template ChangeState<typename H::Chase>();
            return;
        }
        idleDuration -= Engine::Time::DeltaTime();
        if (idleDuration >= 0.f) return;
        if (m.IsSmartEnough() && m.IsThereEnemyCanBeTargeted())
            this->template ChangeState<typename H::Follow>();
        else
            this->template ChangeState<typename H::Wandering>();
    }
};

// A walk to a random navigation-mesh point within the wandering radius.
template <class H>
class HunterWanderingState : public H::State {
public:
    using H::State::State;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State*, const std::any&) override {
        auto& m = this->Monster();
        m.PlayAnim(m.walkAnim, true, 0);
        float r = m.stat ? m.stat->wanderingRadius : 0.f;
        targetPosition = MonsterStates::StrollTarget(m.Position(), r, targetPosition);
    }
    void OnStateUpdate() override {
        auto& m = this->Monster();
        if (m.GetCanSeeEnemy()) {
            this->template ChangeState<typename H::Chase>();
            return;
        }
        const auto* s = m.stat;
        m.MovePosition(targetPosition, s ? s->walkSpeed : 0.f, s ? s->stoppingDistance : 0.f);
        if (m.IsReachDestination()) this->template ChangeState<typename H::Idle>();
    }
};

// A walk towards a random targetable runner it cannot see, to its live position.
template <class H>
class HunterFollowState : public H::State {
public:
    using H::State::State;
    Characters::Character* enemy = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State*, const std::any&) override {
        auto& m = this->Monster();
        m.PlayAnim(m.walkAnim, true, 0);
        enemy = m.GetRandomEnemy();
    }
    void OnStateUpdate() override {
        auto& m = this->Monster();
        if (m.GetCanSeeEnemy()) {
            this->template ChangeState<typename H::Chase>();
            return;
        }
        const auto* s = m.stat;
        if (enemy && enemy->CanBeTargeted())
            m.MovePosition(enemy->Position(), s ? s->walkSpeed : 0.f,
                           s ? s->stoppingDistance : 0.f);
        if (!enemy || !enemy->CanBeTargeted() || m.IsReachDestination())
            this->template ChangeState<typename H::Idle>();
    }
};

// After the nearest runner in sight, switching targets every tick; in reach, an attack on
// it; with nobody in sight, on to the last place one was seen, then idle.
template <class H>
class HunterChaseState : public H::State {
public:
    using H::State::State;
    Characters::Character* enemy = nullptr;
    Engine::Vector3 lastEnemyPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State*, const std::any&) override {
        auto& m = this->Monster();
        m.PlayAnim(H::ChaseRuns ? m.runAnim : m.walkAnim, true, 0);
        if constexpr (H::ChaseAcceleration > 0.f) m.SetAcceleration(H::ChaseAcceleration);
        lastEnemyPosition = m.Position();
    }
    void OnStateUpdate() override {
        auto& m = this->Monster();
        const auto* s = m.stat;
        const float speed = s ? (H::ChaseRuns ? s->runSpeed : s->walkSpeed) : 0.f;
        const float stop = s ? s->stoppingDistance : 0.f;
        enemy = m.GetNearestEnemyCanSee();
        if (enemy) {
            if (s && m.CanAttack(enemy->Position(), s->attackRadius, s->viewAngle)) {
                this->template ChangeState<typename H::Attack>(enemy);
                return;
            }
            lastEnemyPosition = enemy->Position();
            m.MovePosition(lastEnemyPosition, speed, stop);
            return;
        }
        if (m.IsReachDestination())
            this->template ChangeState<typename H::Idle>();
        else
            m.MovePosition(lastEnemyPosition, speed, stop);
    }
    void OnStateExit(Kestrune::Fsm::State*) override {
        if constexpr (H::ChaseAcceleration > 0.f) {
            auto& m = this->Monster();
            if (m.stat) m.SetAcceleration(m.stat->acceleration);
        }
    }
};

template <class H>
class HunterAttackState;

// The attack clip plays and its events do the rest; until the clip is back to idle the
// monster dashes (or turns) towards where the victim stood, standing still once it holds it.
template <class H>
Engine::Routine HunterAttack(typename H::Monster& m, HunterAttackState<H>& state) {
    m.PlayAnim(m.attackAnim, true, 0);
    if (state.enemy) state.targetPosition = state.enemy->Position();
    while (true) {
        if (!m.IsAttackingEnemy) {
            m.GetStateMachine()->template ChangeState<typename H::Idle>();
            co_return;
        }
        if constexpr (H::Dashes) {
            if (m.IsDash && !m.IsGrapedEnemy)
                m.MovePosition(state.targetPosition, m.stat ? m.stat->dashSpeed : 0.f, 0.f);
            else
                m.Stop();
        } else if (m.IsGrapedEnemy) {
            m.Stop();
        } else {
            Engine::Vector3 d = state.targetPosition - m.Position();
            d.y = 0.f;
            m.Rotate(d);
        }
        co_await Engine::NextFrame{};
    }
}

// The catch of the runner passed as data (none, or one no longer targetable: back to idle).
template <class H>
class HunterAttackState : public H::State {
public:
    using H::State::State;
    Runner* enemy = nullptr;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State*, const std::any& data) override {
        auto& m = this->Monster();
        m.Stop();
        enemy = MonsterStates::DataRunner(data);
        if (!enemy || !enemy->CanBeTargeted()) {
            enemy = nullptr;
            this->template ChangeState<typename H::Idle>();
            return;
        }
        enemy->OnBeAttacked();
        if constexpr (H::AttackAcceleration > 0.f) m.SetAcceleration(H::AttackAcceleration);
        m.OnAttack(*enemy);
        m.StartRoutine(HunterAttack<H>(m, *this));
    }
    void OnStateExit(Kestrune::Fsm::State*) override {
        if constexpr (H::AttackAcceleration > 0.f) {
            auto& m = this->Monster();
            if (m.stat) m.SetAcceleration(m.stat->acceleration);
        }
    }
};

}  // namespace Cragwatch

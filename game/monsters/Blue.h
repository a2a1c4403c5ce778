// Blue: the first hunter and the model of the others. It patrols (short idles, random
// strolls, and with enough iq a walk towards a runner it cannot see), sees runners through
// its drawn cone, chases the nearest one at run speed and, in reach, plays its attack clip:
// the clip's events dash it in, grab the victim into its hand, beat it (blood, slam effect,
// hit sounds) and throw it away with a ragdoll.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "framework/events/Events.h"
#include "game/characters/MovableCharacter.h"
#include "game/monsters/KillCamera.h"

namespace Cragwatch {

class Runner;

class Blue : public Characters::MovableCharacter {
public:
    std::string attackAnim;
    Engine::Ref<Engine::SceneObject> grabSlot;
    Engine::Ref<KillCamera> killCamera;
    Engine::Ref<Engine::ParticleSystem> blood;
    AudioClipCollection* hitAudioCollection = nullptr;
    Kestrune::Events::IntegerEvent* bloodUIEvent = nullptr;
    // Where the slam of a blow appears; the copies come from the pool as slamFxPrefab.
    Engine::Ref<Engine::ParticleSystem> slamFx;
    const Engine::ObjectTemplate* slamFxPrefab = nullptr;

    bool IsAttackingEnemy = false;
    bool IsGrapedEnemy = false;
    bool IsDash = false;
    Engine::Ref<Runner> currentAttackingEnemy;

    void OnAttack(Runner& enemy);
    void OnDash();
    void OnGrabEnemy();
    void OnHit(int index);
    void OnThrowEnemy();
    void OnIntoIdleState();

    void ListenEvents() override;
    void Initialize() override;
    void InitComponents() override;
    void StopListenEvents() override;
    void InitStateMachine() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    friend class BlueAttackState;
    Engine::Routine AttackRoutine(class BlueAttackState* state);
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    Engine::Event<>::Token dashToken_ = 0, grabToken_ = 0, throwToken_ = 0, idleToken_ = 0;
    Engine::Event<int>::Token hitToken_ = 0;
};

class BlueState : public Characters::CharacterState {
public:
    explicit BlueState(Blue& owner) : CharacterState(owner), blue(&owner) {}
    Blue* blue;
};

class BlueIdleState : public BlueState {
public:
    using BlueState::BlueState;
    float idleDuration = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class BlueWanderingState : public BlueState {
public:
    using BlueState::BlueState;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class BlueFollowState : public BlueState {
public:
    using BlueState::BlueState;
    Characters::Character* enemy = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class BlueChaseState : public BlueState {
public:
    using BlueState::BlueState;
    Characters::Character* enemy = nullptr;
    Engine::Vector3 lastEnemyPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class BlueAttackState : public BlueState {
public:
    using BlueState::BlueState;
    Runner* enemy = nullptr;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateExit(Kestrune::Fsm::State* to) override;
};

}  // namespace Cragwatch

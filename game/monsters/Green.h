// Green: the slow hunter. It patrols like Blue but never runs: it chases at walking speed
// with its walking animation, and its attack has no dash: it turns towards where the victim
// stood, grabs it, beats it (a blood stream from the first blow, a slam effect and a sound
// on every blow) and throws it with a ragdoll.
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

class Green : public Characters::MovableCharacter {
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
    Engine::Ref<Runner> currentAttackingEnemy;

    void OnAttack(Runner& enemy);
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
    friend class GreenAttackState;
    Engine::Routine AttackRoutine(class GreenAttackState* state);
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    Engine::Event<>::Token grabToken_ = 0, throwToken_ = 0, idleToken_ = 0;
    Engine::Event<int>::Token hitToken_ = 0;
};

class GreenState : public Characters::CharacterState {
public:
    explicit GreenState(Green& owner) : CharacterState(owner), green(&owner) {}
    Green* green;
};

class GreenIdleState : public GreenState {
public:
    using GreenState::GreenState;
    float idleDuration = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class GreenWanderingState : public GreenState {
public:
    using GreenState::GreenState;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class GreenFollowState : public GreenState {
public:
    using GreenState::GreenState;
    Characters::Character* enemy = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class GreenChaseState : public GreenState {
public:
    using GreenState::GreenState;
    Characters::Character* enemy = nullptr;
    Engine::Vector3 lastEnemyPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class GreenAttackState : public GreenState {
public:
    using GreenState::GreenState;
    Runner* enemy = nullptr;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
};

}  // namespace Cragwatch

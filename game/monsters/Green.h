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
#include "game/monsters/HunterStates.h"
#include "game/monsters/KillCamera.h"
#include "game/monsters/MonsterKit.h"

namespace Cragwatch {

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
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    MonsterKit::AttackEvents attackEvents_;
};

class GreenState : public Characters::CharacterState {
public:
    explicit GreenState(Green& owner) : CharacterState(owner), green(&owner) {}
    Green* green;
    Green& Monster() const { return *green; }
};

class GreenIdleState;
class GreenWanderingState;
class GreenFollowState;
class GreenChaseState;
class GreenAttackState;

// Green walks even when it chases, and turns to its victim instead of dashing.
struct GreenHunt {
    using Monster = Green;
    using State = GreenState;
    using Idle = GreenIdleState;
    using Wandering = GreenWanderingState;
    using Follow = GreenFollowState;
    using Chase = GreenChaseState;
    using Attack = GreenAttackState;
    static constexpr bool ChaseRuns = false;
    static constexpr float ChaseAcceleration = 0.f;
    static constexpr float AttackAcceleration = 0.f;
    static constexpr bool Dashes = false;
};

class GreenIdleState final : public HunterIdleState<GreenHunt> {
    using HunterIdleState::HunterIdleState;
};
class GreenWanderingState final : public HunterWanderingState<GreenHunt> {
    using HunterWanderingState::HunterWanderingState;
};
class GreenFollowState final : public HunterFollowState<GreenHunt> {
    using HunterFollowState::HunterFollowState;
};
class GreenChaseState final : public HunterChaseState<GreenHunt> {
    using HunterChaseState::HunterChaseState;
};
class GreenAttackState final : public HunterAttackState<GreenHunt> {
    using HunterAttackState::HunterAttackState;
};

}  // namespace Cragwatch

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
#include "game/monsters/HunterStates.h"
#include "game/monsters/KillCamera.h"
#include "game/monsters/MonsterKit.h"

namespace Cragwatch {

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
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    MonsterKit::AttackEvents attackEvents_;
};

class BlueState : public Characters::CharacterState {
public:
    explicit BlueState(Blue& owner) : CharacterState(owner), blue(&owner) {}
    Blue* blue;
    Blue& Monster() const { return *blue; }
};

class BlueIdleState;
class BlueWanderingState;
class BlueFollowState;
class BlueChaseState;
class BlueAttackState;

// Blue runs after what it sees and dashes into its attack at a high acceleration.
struct BlueHunt {
    using Monster = Blue;
    using State = BlueState;
    using Idle = BlueIdleState;
    using Wandering = BlueWanderingState;
    using Follow = BlueFollowState;
    using Chase = BlueChaseState;
    using Attack = BlueAttackState;
    static constexpr bool ChaseRuns = true;
    static constexpr float ChaseAcceleration = 0.f;
    static constexpr float AttackAcceleration = 999.f;
    static constexpr bool Dashes = true;
};

class BlueIdleState final : public HunterIdleState<BlueHunt> {
    using HunterIdleState::HunterIdleState;
};
class BlueWanderingState final : public HunterWanderingState<BlueHunt> {
    using HunterWanderingState::HunterWanderingState;
};
class BlueFollowState final : public HunterFollowState<BlueHunt> {
    using HunterFollowState::HunterFollowState;
};
class BlueChaseState final : public HunterChaseState<BlueHunt> {
    using HunterChaseState::HunterChaseState;
};
class BlueAttackState final : public HunterAttackState<BlueHunt> {
    using HunterAttackState::HunterAttackState;
};

}  // namespace Cragwatch

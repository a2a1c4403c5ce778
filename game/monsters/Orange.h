// Orange: the patrolling hunter. It walks routes through its map's patrol graph, the coming
// route drawn on the ground, sees runners through its drawn cone, chases them with a very
// high acceleration and, in reach, turns to the victim, grabs it, beats it under a blood
// stream and throws it forward with a ragdoll. No dash and no follow state.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "framework/events/Events.h"
#include "game/characters/MovableCharacter.h"
#include "game/monsters/HunterStates.h"
#include "game/monsters/KillCamera.h"
#include "game/monsters/MonsterKit.h"
#include "game/world/OrangePath.h"

namespace Cragwatch {

class OrangeRoute;

class Orange : public Characters::MovableCharacter {
public:
    std::string attackAnim;
    Engine::Ref<Engine::SceneObject> grabSlot;
    Engine::Ref<KillCamera> killCamera;
    Engine::Ref<Engine::ParticleSystem> blood;
    AudioClipCollection* hitAudioCollection = nullptr;
    Kestrune::Events::IntegerEvent* bloodUIEvent = nullptr;

    bool IsAttackingEnemy = false;
    bool IsGrapedEnemy = false;
    Engine::Ref<Runner> currentAttackingEnemy;

    // The map's patrol graph (set by the match launcher) and its route drawer.
    OrangePath* GetOrangePath() const { return orangePath_.Get(); }
    void SetOrangePath(OrangePath* path);
    OrangeRoute* Route() const;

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
    Engine::Ref<OrangePath> orangePath_;
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    MonsterKit::AttackEvents attackEvents_;
};

class OrangeState : public Characters::CharacterState {
public:
    explicit OrangeState(Orange& owner) : CharacterState(owner), orange(&owner) {}
    Orange* orange;
    Orange& Monster() const { return *orange; }
};

class OrangeIdleState : public OrangeState {
public:
    using OrangeState::OrangeState;
    float idleDuration = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class OrangeWanderingState : public OrangeState {
public:
    using OrangeState::OrangeState;
    std::optional<std::vector<Engine::Vector3>> path;
    int curPoint = 0;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class OrangeChaseState;
class OrangeAttackState;

// Orange chases at a very high acceleration and turns to its victim instead of dashing; it
// has its own idle and route walk and no follow.
struct OrangeHunt {
    using Monster = Orange;
    using State = OrangeState;
    using Idle = OrangeIdleState;
    using Chase = OrangeChaseState;
    using Attack = OrangeAttackState;
    static constexpr bool ChaseRuns = true;
    static constexpr float ChaseAcceleration = 999.f;
    static constexpr float AttackAcceleration = 0.f;
    static constexpr bool Dashes = false;
};

class OrangeChaseState final : public HunterChaseState<OrangeHunt> {
    using HunterChaseState::HunterChaseState;
};
class OrangeAttackState final : public HunterAttackState<OrangeHunt> {
    using HunterAttackState::HunterAttackState;
};

}  // namespace Cragwatch

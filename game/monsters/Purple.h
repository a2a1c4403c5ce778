// Purple: the ambush monster. No agent, no cone, never a target: it lurks at a manhole,
// jumps to a random manhole every 5 to 10 s and attacks the nearest targetable runner
// strictly inside its catch zone (line of sight plays no part): grab into a drag pose, heavy
// blood, no ragdoll at the throw, and a jump to another manhole after every kill.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Routine.h"
#include "framework/events/Events.h"
#include "game/audio/AudioClipCollection.h"
#include "game/characters/Character.h"
#include "game/monsters/KillCamera.h"
#include "game/monsters/MonsterKit.h"
#include "game/world/RectArea.h"

namespace Cragwatch {

class Purple : public Characters::Character {
public:
    std::string attackAnim;
    Engine::Ref<RectArea> rectArea;
    Engine::Ref<Engine::SceneObject> grabSlot;
    Engine::Ref<KillCamera> killCamera;
    Engine::Ref<Engine::ParticleSystem> blood;
    AudioClipCollection* hitAudioCollection = nullptr;
    Engine::Ref<Engine::AudioSource> audioSource;
    Kestrune::Events::IntegerEvent* bloodUIEvent = nullptr;

    bool IsAttackingEnemy = false;
    bool IsGrapedEnemy = false;
    Engine::Ref<Runner> currentAttackingEnemy;

    // The manholes it may occupy (none until the match launcher sets them).
    const std::vector<Engine::Ref<Engine::SceneObject>>& PurpleManholes() const {
        return purpleManholes_;
    }
    void SetPurpleManholes(const std::vector<Engine::SceneObject*>& manholes);
    bool HasManholes() const { return manholesSet_; }

    bool CanBeTargeted() const override { return false; }
    // The nearest targetable runner strictly inside the catch zone (height ignored).
    Characters::Character* GetNearestEnemyCanSee() const;
    // To a random manhole's world pose; nothing while none is set.
    void Reposition();

    void OnAttack(Runner& enemy);
    void OnGrabEnemy();
    void OnHit(int index);
    void OnThrowEnemy();
    void OnIntoIdleState();

    void ListenEvents() override;
    void Initialize() override;
    void StopListenEvents() override;
    void InitStateMachine() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    friend class PurpleAttackState;
    Engine::Routine AttackRoutine();
    std::vector<Engine::Ref<Engine::SceneObject>> purpleManholes_;
    bool manholesSet_ = false;
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    MonsterKit::AttackEvents attackEvents_;
};

class PurpleState : public Characters::CharacterState {
public:
    explicit PurpleState(Purple& owner) : CharacterState(owner), purple(&owner) {}
    Purple* purple;
};

class PurpleIdleState : public PurpleState {
public:
    using PurpleState::PurpleState;
    float idleDuration = 0.f;
    Characters::Character* enemy = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class PurpleAttackState : public PurpleState {
public:
    using PurpleState::PurpleState;
    Runner* enemy = nullptr;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
};

}  // namespace Cragwatch

// Character: every creature of a match. A stat asset, the list it belongs to and the list it
// hunts (or flees), an animation controller played by state name, and a state machine ticked
// every frame. Target searches walk the enemy list from the last member to the first and
// keep a candidate only when strictly better, so ties go to the later member.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "framework/collections/BaseCollection.h"
#include "framework/core/BaseMono.h"
#include "framework/fsm/StateMachine.h"
#include "game/characters/AnimatorEventListener.h"
#include "game/characters/CharacterStat.h"

namespace Cragwatch::Characters {

class Character;

class CharacterCollection : public Kestrune::Collections::BaseCollection<Character*> {};

class Character : public Kestrune::Core::BaseMono {
public:
    CharacterStat* stat = nullptr;
    CharacterCollection* allyCollection = nullptr;
    CharacterCollection* enemyCollection = nullptr;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<AnimatorEventListener> animatorEventListener;
    std::string idleAnim;

    Kestrune::Fsm::StateMachine* GetStateMachine() const { return stateMachine_.get(); }

    virtual bool CanBeTargeted() const { return true; }
    virtual bool Alive() const { return true; }
    virtual void InitComponents() {}
    virtual void InitStateMachine();
    virtual Character* GetNearestEnemy() const;

    void Initialize() override;
    void BindVariable() override;
    void UnbindVariable() override;
    void Tick() override;

    // Plays state `anim` on `layer`, cross-fading over 0.1 s when `fade`. Root motion drift is
    // dropped first.
    void PlayAnim(const std::string& anim, bool fade, int layer);
    bool IsSmartEnough() const;
    Character* GetRandomEnemy() const;
    bool IsThereEnemyCanBeTargeted() const;

    Engine::Vector3 Position() const { return Owner().Position(); }

    void Fields(Engine::FieldVisitor& f) override;

private:
    std::unique_ptr<Kestrune::Fsm::StateMachine> stateMachine_;
    bool initialized_ = false;
};

// Base of every character state: knows its owner.
class CharacterState : public Kestrune::Fsm::State {
public:
    explicit CharacterState(Character& owner) : character(&owner) {}

    Character* character;
};

}  // namespace Cragwatch::Characters

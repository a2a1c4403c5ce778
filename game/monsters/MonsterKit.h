// What the four hunters share around a catch: their set-up (attack flags, drawn cone, state
// list), the subscription to the attack clip's events, the steps of a catch (its start, the
// grab, the throw), holding the victim in a hand slot and letting it go, the slam effect of
// a blow, and sockets that ride on a bone of the monster's rig.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/BaseMono.h"
#include "framework/fsm/StateMachine.h"
#include "game/characters/MovableCharacter.h"
#include "game/runners/Runner.h"

namespace Kestrune::Pools {
class Pools;
}

namespace Cragwatch {

namespace MonsterKit {
// Puts the victim into `slot` at its origin, unrotated and unscaled.
void Hold(Runner& victim, Engine::SceneObject& slot);
// Lets the victim go to the scene root where it is, at scale one.
void Release(Runner& victim);

// No attack under way and no victim.
template <class M>
void ResetAttack(M& m) {
    m.IsAttackingEnemy = false;
    m.currentAttackingEnemy.Reset(nullptr);
}

// The cone drawn, at the monster's own height (the base set-up keeps it undrawn on the
// ground).
void DrawCone(Characters::MovableCharacter& m);

// Creates the states S..., in this order, for the monster's fresh machine and enters the
// first. `states` keeps them alive.
template <class First, class... Rest, class M>
void InitStates(M& m, std::vector<std::unique_ptr<Kestrune::Fsm::State>>& states) {
    states.clear();
    states.push_back(std::make_unique<First>(m));
    (states.push_back(std::make_unique<Rest>(m)), ...);
    std::vector<Kestrune::Fsm::State*> list;
    for (auto& s : states) list.push_back(s.get());
    m.GetStateMachine()->InitStates(list);
    m.GetStateMachine()->template ChangeState<First>();
}

// The attack clip's events, subscribed together in the order dash (for a monster that
// dashes), grab, throw, into-idle, hit, and removed together.
class AttackEvents {
public:
    template <class M>
    void Listen(M& m) {
        Characters::AnimatorEventListener* l = m.animatorEventListener.Get();
        if (!l) return;
        if constexpr (requires { m.OnDash(); }) dash_ = l->OnDashEvent.Add([&m] { m.OnDash(); });
        grab_ = l->OnGrabEvent.Add([&m] { m.OnGrabEnemy(); });
        throw_ = l->OnThrowEvent.Add([&m] { m.OnThrowEnemy(); });
        idle_ = l->OnIntoIdleStateEvent.Add([&m] { m.OnIntoIdleState(); });
        hit_ = l->OnHitEvent.Add([&m](int i) { m.OnHit(i); });
    }
    void Stop(Characters::AnimatorEventListener* l);

private:
    Engine::Event<>::Token dash_ = 0, grab_ = 0, throw_ = 0, idle_ = 0;
    Engine::Event<int>::Token hit_ = 0;
};

// An attack starts on `enemy`: flags set, victim kept, the kill camera on for the player.
template <class M>
void BeginAttack(M& m, Runner& enemy) {
    m.IsAttackingEnemy = true;
    m.IsGrapedEnemy = false;
    m.currentAttackingEnemy.Reset(&enemy);
    if (enemy.IsPlayer && m.killCamera) m.killCamera->Activate();
}

// The grab event: the victim (none: nothing happens, null returned) goes into the hand in
// its caught pose, or its drag pose when `drag`, its cone and shadow left behind.
template <class M>
Runner* GrabVictim(M& m, bool drag) {
    Runner* victim = m.currentAttackingEnemy.Get();
    if (!victim) return nullptr;
    m.IsGrapedEnemy = true;
    if (drag)
        victim->OnBeingDragged();
    else
        victim->OnBeingGraped();
    victim->DetachFov();
    victim->SetBlobShadowActive(false);
    if (m.grabSlot) Hold(*victim, *m.grabSlot);
    return victim;
}

// The throw event: the victim (none: nothing happens) is let go and thrown, the kill camera
// done with it.
template <class M>
void ThrowVictim(M& m, bool activeRagdoll, const Engine::Vector3& force) {
    Runner* victim = m.currentAttackingEnemy.Get();
    if (!victim) return;
    if (victim->IsPlayer && m.killCamera) m.killCamera->OnComplete();
    Release(*victim);
    victim->OnBeingThrown(activeRagdoll, force);
    m.currentAttackingEnemy.Reset(nullptr);
}

// The authored parts of an attack, in the order the hunters that walk declare them.
template <class M>
void AttackFields(Engine::FieldVisitor& f, M& m) {
    f("attackAnim", m.attackAnim);
    f("grabSlot", m.grabSlot);
    f("killCamera", m.killCamera);
    f("blood", m.blood);
    f("hitAudioCollection", m.hitAudioCollection);
    f("bloodUIEvent", m.bloodUIEvent);
}

// A blow: a random hit sound on the monster's source and, when the victim is the player,
// the blood splash variant `splash` for the match HUD.
template <class M>
void Blow(M& m, int splash) {
    if (m.hitAudioCollection && m.audioSource) m.hitAudioCollection->PlayRandom(*m.audioSource);
    Runner* victim = m.currentAttackingEnemy.Get();
    if (victim && victim->IsPlayer && m.bloodUIEvent) m.bloodUIEvent->Raise(splash);
}

// A slam effect at `placement`'s world pose, with its world scale as local scale, taken from
// `pools` (it goes back by itself when its particles end) and played. Without a pool or a
// template the placement's own effect plays instead, so the count never grows.
Engine::SceneObject* SpawnSlam(Kestrune::Pools::Pools* pools, const Engine::ObjectTemplate* prefab,
                               Engine::ParticleSystem* placement);
}  // namespace MonsterKit

// Moves its object under the bone named `bone` of the rig that the root's SkinnedBody built,
// keeping its authored local pose (hand slots, the second head, blood emitters). The rig
// exists only once the template is built, so the move happens at Initialize (the pool's
// initialisation, or the first frame with initOnStart).
class BoneSocket : public Kestrune::Core::BaseMono {
public:
    std::string bone;

    // Idempotent; false while no such bone exists.
    bool Attach();
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool attached_ = false;
};

}  // namespace Cragwatch

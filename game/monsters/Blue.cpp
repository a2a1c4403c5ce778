/*
 * Wires one monster's attack into MonsterKit, which holds the attack helpers it calls. OnAttack
 * opens an attack, OnGrabEnemy takes the victim and lands the first blow if the grab succeeds,
 * OnHit lands further blows and OnThrowEnemy throws the victim. IsDash is cleared when an attack
 * begins and set by OnDash; IsAttackingEnemy is cleared on entering idle.
 */
#include "game/monsters/Blue.h"

#include "engine/core/Fields.h"
#include "game/monsters/MonsterKit.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;

namespace {
constexpr int BloodPerBlow = 30;
}  // namespace

void Blue::Initialize() {
    MovableCharacter::Initialize();
    MonsterKit::ResetAttack(*this);
}

void Blue::InitComponents() {
    MovableCharacter::InitComponents();
    MonsterKit::DrawCone(*this);
}

void Blue::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    MonsterKit::InitStates<BlueIdleState, BlueWanderingState, BlueFollowState, BlueChaseState,
                           BlueAttackState>(*this, states_);
}

void Blue::ListenEvents() {
    MovableCharacter::ListenEvents();
    attackEvents_.Listen(*this);
}

void Blue::StopListenEvents() {
    MovableCharacter::StopListenEvents();
    attackEvents_.Stop(animatorEventListener.Get());
}

void Blue::OnAttack(Runner& enemy) {
    IsDash = false;
    MonsterKit::BeginAttack(*this, enemy);
}

void Blue::OnDash() {
    IsDash = true;
}

void Blue::OnGrabEnemy() {
    if (MonsterKit::GrabVictim(*this, false)) MonsterKit::Blow(*this, 0);
}

// The grab already used blow 0, so hits step on from it: index 0 gives 1, 1 gives 2, and 2 wraps
// to 0.
void Blue::OnHit(int index) {
    if (blood) blood->Emit(BloodPerBlow);
    MonsterKit::Blow(*this, (index + 1) % 3);
    MonsterKit::SpawnSlam(pools, slamFxPrefab, slamFx.Get());
}

void Blue::OnThrowEnemy() {
    MonsterKit::ThrowVictim(*this, true, Vec3::Zero);
}

void Blue::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

void Blue::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    MonsterKit::AttackFields(f, *this);
    f("slamFx", slamFx);
    f("slamFxPrefab", slamFxPrefab);
}

}  // namespace Cragwatch

/*
 * Binds a monster to the shared catch steps. OnAttack records the victim and raises
 * IsAttackingEnemy; the attack clip's events then drive the grab, hit and throw handlers.
 * OnIntoIdleState lowers that flag, which the attack routine polls every frame to know when to go
 * back to idle. Each override runs the base version first.
 */
#include "game/monsters/Green.h"

#include "engine/core/Fields.h"
#include "game/monsters/MonsterKit.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;

void Green::Initialize() {
    MovableCharacter::Initialize();
    MonsterKit::ResetAttack(*this);
}

void Green::InitComponents() {
    MovableCharacter::InitComponents();
    MonsterKit::DrawCone(*this);
}

void Green::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    MonsterKit::InitStates<GreenIdleState, GreenWanderingState, GreenFollowState, GreenChaseState,
                           GreenAttackState>(*this, states_);
}

void Green::ListenEvents() {
    MovableCharacter::ListenEvents();
    attackEvents_.Listen(*this);
}

void Green::StopListenEvents() {
    MovableCharacter::StopListenEvents();
    attackEvents_.Stop(animatorEventListener.Get());
}

void Green::OnAttack(Runner& enemy) {
    MonsterKit::BeginAttack(*this, enemy);
}

void Green::OnGrabEnemy() {
    if (MonsterKit::GrabVictim(*this, false)) MonsterKit::Blow(*this, 0);
}

void Green::OnHit(int index) {
    // The stream starts with the first blow and runs until the throw.
    if (index == 0 && blood) blood->Play();
    // The grab already raised splash 0, so hits 0, 1 and 2 raise 1, 2 and 0, and the first hit
    // differs from the grab.
    MonsterKit::Blow(*this, (index + 1) % 3);
    MonsterKit::SpawnSlam(pools, slamFxPrefab, slamFx.Get());
}

void Green::OnThrowEnemy() {
    if (blood) blood->Stop();
    MonsterKit::ThrowVictim(*this, true, Vec3::Zero);
}

void Green::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

void Green::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    MonsterKit::AttackFields(f, *this);
    f("slamFx", slamFx);
    f("slamFxPrefab", slamFxPrefab);
}

}  // namespace Cragwatch

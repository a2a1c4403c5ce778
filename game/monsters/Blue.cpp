#include "game/monsters/Blue.h"

#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/monsters/MonsterKit.h"
#include "game/monsters/MonsterStates.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;
using Characters::Character;

namespace {
constexpr float AttackAcceleration = 999.f;
constexpr int BloodPerBlow = 30;
}  // namespace

void Blue::Initialize() {
    MovableCharacter::Initialize();
    IsAttackingEnemy = false;
    currentAttackingEnemy.Reset(nullptr);
}

void Blue::InitComponents() {
    MovableCharacter::InitComponents();
    fovStayOnZero = false;
    if (fieldOfView && stat)
        fieldOfView->Setup(true, false, stat->viewRadius, stat->viewAngle, stat->attackRadius);
}

void Blue::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    states_.clear();
    states_.push_back(std::make_unique<BlueIdleState>(*this));
    states_.push_back(std::make_unique<BlueWanderingState>(*this));
    states_.push_back(std::make_unique<BlueFollowState>(*this));
    states_.push_back(std::make_unique<BlueChaseState>(*this));
    states_.push_back(std::make_unique<BlueAttackState>(*this));
    std::vector<Kestrune::Fsm::State*> list;
    for (auto& s : states_) list.push_back(s.get());
    GetStateMachine()->InitStates(list);
    GetStateMachine()->ChangeState<BlueIdleState>();
}

void Blue::ListenEvents() {
    MovableCharacter::ListenEvents();
    if (!animatorEventListener) return;
    auto& l = *animatorEventListener;
    dashToken_ = l.OnDashEvent.Add([this] { OnDash(); });
    grabToken_ = l.OnGrabEvent.Add([this] { OnGrabEnemy(); });
    throwToken_ = l.OnThrowEvent.Add([this] { OnThrowEnemy(); });
    idleToken_ = l.OnIntoIdleStateEvent.Add([this] { OnIntoIdleState(); });
    hitToken_ = l.OnHitEvent.Add([this](int i) { OnHit(i); });
}

void Blue::StopListenEvents() {
    MovableCharacter::StopListenEvents();
    if (animatorEventListener) {
        auto& l = *animatorEventListener;
        l.OnDashEvent.Remove(dashToken_);
        l.OnGrabEvent.Remove(grabToken_);
        l.OnThrowEvent.Remove(throwToken_);
        l.OnIntoIdleStateEvent.Remove(idleToken_);
        l.OnHitEvent.Remove(hitToken_);
    }
    dashToken_ = grabToken_ = throwToken_ = idleToken_ = 0;
    hitToken_ = 0;
}

void Blue::OnAttack(Runner& enemy) {
    IsDash = false;
    IsAttackingEnemy = true;
    IsGrapedEnemy = false;
    currentAttackingEnemy.Reset(&enemy);
    if (enemy.IsPlayer && killCamera) killCamera->Activate();
}

void Blue::OnDash() {
    IsDash = true;
}

void Blue::OnGrabEnemy() {
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    IsGrapedEnemy = true;
    victim->OnBeingGraped();
    victim->DetachFov();
    victim->SetBlobShadowActive(false);
    if (grabSlot) MonsterKit::Hold(*victim, *grabSlot);
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    if (victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise(0);
}

void Blue::OnHit(int index) {
    if (blood) blood->Emit(BloodPerBlow);
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    Runner* victim = currentAttackingEnemy.Get();
    if (victim && victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise((index + 1) % 3);
    MonsterKit::SpawnSlam(pools, slamFxPrefab, slamFx.Get());
}

void Blue::OnThrowEnemy() {
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    if (victim->IsPlayer && killCamera) killCamera->OnComplete();
    MonsterKit::Release(*victim);
    victim->OnBeingThrown(true, Vec3::Zero);
    currentAttackingEnemy.Reset(nullptr);
}

void Blue::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

Routine Blue::AttackRoutine(BlueAttackState* state) {
    PlayAnim(attackAnim, true, 0);
    if (state->enemy) state->targetPosition = state->enemy->Position();
    while (true) {
        if (!IsAttackingEnemy) {
            GetStateMachine()->ChangeState<BlueIdleState>();
            co_return;
        }
        if (IsDash && !IsGrapedEnemy)
            MovePosition(state->targetPosition, stat ? stat->dashSpeed : 0.f, 0.f);
        else
            Stop();
        co_await NextFrame{};
    }
}

void Blue::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    f("attackAnim", attackAnim);
    f("grabSlot", grabSlot);
    f("killCamera", killCamera);
    f("blood", blood);
    f("hitAudioCollection", hitAudioCollection);
    f("bloodUIEvent", bloodUIEvent);
    f("slamFx", slamFx);
    f("slamFxPrefab", slamFxPrefab);
}

// --- states ------------------------------------------------------------------------------

void BlueIdleState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    blue->Stop();
    blue->PlayAnim(blue->idleAnim, true, 0);
    idleDuration = Random::Shared().Range(0.f, 1.f);
}

void BlueIdleState::OnStateUpdate() {
    if (blue->GetCanSeeEnemy()) {
        ChangeState<BlueChaseState>();
        return;
    }
    idleDuration -= Time::DeltaTime();
    if (idleDuration >= 0.f) return;
    if (blue->IsSmartEnough() && blue->IsThereEnemyCanBeTargeted())
        ChangeState<BlueFollowState>();
    else
        ChangeState<BlueWanderingState>();
}

void BlueWanderingState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    blue->PlayAnim(blue->walkAnim, true, 0);
    float r = blue->stat ? blue->stat->wanderingRadius : 0.f;
    targetPosition = MonsterStates::StrollTarget(blue->Position(), r, targetPosition);
}

void BlueWanderingState::OnStateUpdate() {
    if (blue->GetCanSeeEnemy()) {
        ChangeState<BlueChaseState>();
        return;
    }
    const auto* s = blue->stat;
    blue->MovePosition(targetPosition, s ? s->walkSpeed : 0.f, s ? s->stoppingDistance : 0.f);
    if (blue->IsReachDestination()) ChangeState<BlueIdleState>();
}

void BlueFollowState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    blue->PlayAnim(blue->walkAnim, true, 0);
    enemy = blue->GetRandomEnemy();
}

void BlueFollowState::OnStateUpdate() {
    if (blue->GetCanSeeEnemy()) {
        ChangeState<BlueChaseState>();
        return;
    }
    const auto* s = blue->stat;
    if (enemy && enemy->CanBeTargeted())
        blue->MovePosition(enemy->Position(), s ? s->walkSpeed : 0.f,
                           s ? s->stoppingDistance : 0.f);
    if (!enemy || !enemy->CanBeTargeted() || blue->IsReachDestination())
        ChangeState<BlueIdleState>();
}

void BlueChaseState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    blue->PlayAnim(blue->runAnim, true, 0);
    lastEnemyPosition = blue->Position();
}

void BlueChaseState::OnStateUpdate() {
    const auto* s = blue->stat;
    const float run = s ? s->runSpeed : 0.f, stop = s ? s->stoppingDistance : 0.f;
    enemy = blue->GetNearestEnemyCanSee();
    if (enemy) {
        if (s && blue->CanAttack(enemy->Position(), s->attackRadius, s->viewAngle)) {
            ChangeState<BlueAttackState>(enemy);
            return;
        }
        lastEnemyPosition = enemy->Position();
        blue->MovePosition(lastEnemyPosition, run, stop);
        return;
    }
    if (blue->IsReachDestination())
        ChangeState<BlueIdleState>();
    else
        blue->MovePosition(lastEnemyPosition, run, stop);
}

void BlueAttackState::OnStateEnter(Kestrune::Fsm::State*, const std::any& data) {
    blue->Stop();
    enemy = MonsterStates::DataRunner(data);
    if (!enemy || !enemy->CanBeTargeted()) {
        enemy = nullptr;
        ChangeState<BlueIdleState>();
        return;
    }
    enemy->OnBeAttacked();
    blue->SetAcceleration(AttackAcceleration);
    blue->OnAttack(*enemy);
    blue->StartRoutine(blue->AttackRoutine(this));
}

void BlueAttackState::OnStateExit(Kestrune::Fsm::State*) {
    if (blue->stat) blue->SetAcceleration(blue->stat->acceleration);
}

}  // namespace Cragwatch

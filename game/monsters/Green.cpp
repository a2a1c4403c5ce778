#include "game/monsters/Green.h"

#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/monsters/MonsterKit.h"
#include "game/monsters/MonsterStates.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;
using Characters::Character;

namespace {}  // namespace

void Green::Initialize() {
    MovableCharacter::Initialize();
    IsAttackingEnemy = false;
    currentAttackingEnemy.Reset(nullptr);
}

void Green::InitComponents() {
    MovableCharacter::InitComponents();
    fovStayOnZero = false;
    if (fieldOfView && stat)
        fieldOfView->Setup(true, false, stat->viewRadius, stat->viewAngle, stat->attackRadius);
}

void Green::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    states_.clear();
    states_.push_back(std::make_unique<GreenIdleState>(*this));
    states_.push_back(std::make_unique<GreenWanderingState>(*this));
    states_.push_back(std::make_unique<GreenFollowState>(*this));
    states_.push_back(std::make_unique<GreenChaseState>(*this));
    states_.push_back(std::make_unique<GreenAttackState>(*this));
    std::vector<Kestrune::Fsm::State*> list;
    for (auto& s : states_) list.push_back(s.get());
    GetStateMachine()->InitStates(list);
    GetStateMachine()->ChangeState<GreenIdleState>();
}

void Green::ListenEvents() {
    MovableCharacter::ListenEvents();
    if (!animatorEventListener) return;
    auto& l = *animatorEventListener;
    grabToken_ = l.OnGrabEvent.Add([this] { OnGrabEnemy(); });
    throwToken_ = l.OnThrowEvent.Add([this] { OnThrowEnemy(); });
    idleToken_ = l.OnIntoIdleStateEvent.Add([this] { OnIntoIdleState(); });
    hitToken_ = l.OnHitEvent.Add([this](int i) { OnHit(i); });
}

void Green::StopListenEvents() {
    MovableCharacter::StopListenEvents();
    if (animatorEventListener) {
        auto& l = *animatorEventListener;
        l.OnGrabEvent.Remove(grabToken_);
        l.OnThrowEvent.Remove(throwToken_);
        l.OnIntoIdleStateEvent.Remove(idleToken_);
        l.OnHitEvent.Remove(hitToken_);
    }
    grabToken_ = throwToken_ = idleToken_ = 0;
    hitToken_ = 0;
}

void Green::OnAttack(Runner& enemy) {
    IsAttackingEnemy = true;
    IsGrapedEnemy = false;
    currentAttackingEnemy.Reset(&enemy);
    if (enemy.IsPlayer && killCamera) killCamera->Activate();
}

void Green::OnGrabEnemy() {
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

void Green::OnHit(int index) {
    // The stream starts with the first blow and runs until the throw.
    if (index == 0 && blood) blood->Play();
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    Runner* victim = currentAttackingEnemy.Get();
    if (victim && victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise((index + 1) % 3);
    MonsterKit::SpawnSlam(pools, slamFxPrefab, slamFx.Get());
}

void Green::OnThrowEnemy() {
    if (blood) blood->Stop();
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    if (victim->IsPlayer && killCamera) killCamera->OnComplete();
    MonsterKit::Release(*victim);
    victim->OnBeingThrown(true, Vec3::Zero);
    currentAttackingEnemy.Reset(nullptr);
}

void Green::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

Routine Green::AttackRoutine(GreenAttackState* state) {
    PlayAnim(attackAnim, true, 0);
    if (state->enemy) state->targetPosition = state->enemy->Position();
    while (true) {
        if (!IsAttackingEnemy) {
            GetStateMachine()->ChangeState<GreenIdleState>();
            co_return;
        }
        if (IsGrapedEnemy) {
            Stop();
        } else {
            Vector3 d = state->targetPosition - Position();
            d.y = 0.f;
            Rotate(d);
        }
        co_await NextFrame{};
    }
}

void Green::Fields(FieldVisitor& f) {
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

void GreenIdleState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    green->Stop();
    green->PlayAnim(green->idleAnim, true, 0);
    idleDuration = Random::Shared().Range(0.f, 1.f);
}

void GreenIdleState::OnStateUpdate() {
    if (green->GetCanSeeEnemy()) {
        ChangeState<GreenChaseState>();
        return;
    }
    idleDuration -= Time::DeltaTime();
    if (idleDuration >= 0.f) return;
    if (green->IsSmartEnough() && green->IsThereEnemyCanBeTargeted())
        ChangeState<GreenFollowState>();
    else
        ChangeState<GreenWanderingState>();
}

void GreenWanderingState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    green->PlayAnim(green->walkAnim, true, 0);
    float r = green->stat ? green->stat->wanderingRadius : 0.f;
    targetPosition = MonsterStates::StrollTarget(green->Position(), r, targetPosition);
}

void GreenWanderingState::OnStateUpdate() {
    if (green->GetCanSeeEnemy()) {
        ChangeState<GreenChaseState>();
        return;
    }
    const auto* s = green->stat;
    green->MovePosition(targetPosition, s ? s->walkSpeed : 0.f, s ? s->stoppingDistance : 0.f);
    if (green->IsReachDestination()) ChangeState<GreenIdleState>();
}

void GreenFollowState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    green->PlayAnim(green->walkAnim, true, 0);
    enemy = green->GetRandomEnemy();
}

void GreenFollowState::OnStateUpdate() {
    if (green->GetCanSeeEnemy()) {
        ChangeState<GreenChaseState>();
        return;
    }
    const auto* s = green->stat;
    if (enemy && enemy->CanBeTargeted())
        green->MovePosition(enemy->Position(), s ? s->walkSpeed : 0.f,
                            s ? s->stoppingDistance : 0.f);
    if (!enemy || !enemy->CanBeTargeted() || green->IsReachDestination())
        ChangeState<GreenIdleState>();
}

void GreenChaseState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    green->PlayAnim(green->walkAnim, true, 0);
    lastEnemyPosition = green->Position();
}

void GreenChaseState::OnStateUpdate() {
    const auto* s = green->stat;
    const float walk = s ? s->walkSpeed : 0.f, stop = s ? s->stoppingDistance : 0.f;
    enemy = green->GetNearestEnemyCanSee();
    if (enemy) {
        if (s && green->CanAttack(enemy->Position(), s->attackRadius, s->viewAngle)) {
            ChangeState<GreenAttackState>(enemy);
            return;
        }
        lastEnemyPosition = enemy->Position();
        green->MovePosition(lastEnemyPosition, walk, stop);
        return;
    }
    if (green->IsReachDestination())
        ChangeState<GreenIdleState>();
    else
        green->MovePosition(lastEnemyPosition, walk, stop);
}

void GreenAttackState::OnStateEnter(Kestrune::Fsm::State*, const std::any& data) {
    green->Stop();
    enemy = MonsterStates::DataRunner(data);
    if (!enemy || !enemy->CanBeTargeted()) {
        enemy = nullptr;
        ChangeState<GreenIdleState>();
        return;
    }
    enemy->OnBeAttacked();
    green->OnAttack(*enemy);
    green->StartRoutine(green->AttackRoutine(this));
}

}  // namespace Cragwatch

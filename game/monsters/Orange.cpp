#include "game/monsters/Orange.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/monsters/MonsterKit.h"
#include "game/monsters/MonsterStates.h"
#include "game/monsters/OrangeRoute.h"
#include "game/runners/Runner.h"

namespace Cragwatch {

using namespace Engine;

namespace {
constexpr float ChaseAcceleration = 999.f;
constexpr float RouteIdle = 5.f;
constexpr float WaypointStopping = 3.f;
constexpr float ThrowForce = 15.f;
}  // namespace

void Orange::SetOrangePath(OrangePath* path) {
    orangePath_.Reset(path);
    if (path) OrangeRoute::Of(*path);
}

OrangeRoute* Orange::Route() const {
    OrangePath* p = orangePath_.Get();
    return p ? &OrangeRoute::Of(*p) : nullptr;
}

void Orange::Initialize() {
    MovableCharacter::Initialize();
    IsAttackingEnemy = false;
    currentAttackingEnemy.Reset(nullptr);
}

void Orange::InitComponents() {
    MovableCharacter::InitComponents();
    fovStayOnZero = false;
    if (fieldOfView && stat)
        fieldOfView->Setup(true, false, stat->viewRadius, stat->viewAngle, stat->attackRadius);
}

void Orange::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    states_.clear();
    states_.push_back(std::make_unique<OrangeIdleState>(*this));
    states_.push_back(std::make_unique<OrangeWanderingState>(*this));
    states_.push_back(std::make_unique<OrangeChaseState>(*this));
    states_.push_back(std::make_unique<OrangeAttackState>(*this));
    std::vector<Kestrune::Fsm::State*> list;
    for (auto& s : states_) list.push_back(s.get());
    GetStateMachine()->InitStates(list);
    GetStateMachine()->ChangeState<OrangeIdleState>();
}

void Orange::ListenEvents() {
    MovableCharacter::ListenEvents();
    if (!animatorEventListener) return;
    auto& l = *animatorEventListener;
    grabToken_ = l.OnGrabEvent.Add([this] { OnGrabEnemy(); });
    throwToken_ = l.OnThrowEvent.Add([this] { OnThrowEnemy(); });
    idleToken_ = l.OnIntoIdleStateEvent.Add([this] { OnIntoIdleState(); });
    hitToken_ = l.OnHitEvent.Add([this](int i) { OnHit(i); });
}

void Orange::StopListenEvents() {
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

void Orange::OnAttack(Runner& enemy) {
    IsAttackingEnemy = true;
    IsGrapedEnemy = false;
    currentAttackingEnemy.Reset(&enemy);
    if (enemy.IsPlayer && killCamera) killCamera->Activate();
}

void Orange::OnGrabEnemy() {
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    IsGrapedEnemy = true;
    victim->OnBeingGraped();
    victim->DetachFov();
    victim->SetBlobShadowActive(false);
    if (grabSlot) MonsterKit::Hold(*victim, *grabSlot);
    if (victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise(0);
}

void Orange::OnHit(int index) {
    if (blood) blood->Play();
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    Runner* victim = currentAttackingEnemy.Get();
    if (victim && victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise((index + 1) % 3);
}

void Orange::OnThrowEnemy() {
    // The stream ends and the throw sounds even when the victim was lost before.
    if (blood) blood->Stop();
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    if (victim->IsPlayer && killCamera) killCamera->OnComplete();
    MonsterKit::Release(*victim);
    victim->OnBeingThrown(true, Owner().Forward() * ThrowForce);
    currentAttackingEnemy.Reset(nullptr);
}

void Orange::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

Routine Orange::AttackRoutine(OrangeAttackState* state) {
    PlayAnim(attackAnim, true, 0);
    if (state->enemy) state->targetPosition = state->enemy->Position();
    while (true) {
        if (!IsAttackingEnemy) {
            GetStateMachine()->ChangeState<OrangeIdleState>();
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

void Orange::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    f("attackAnim", attackAnim);
    f("grabSlot", grabSlot);
    f("killCamera", killCamera);
    f("blood", blood);
    f("hitAudioCollection", hitAudioCollection);
    f("bloodUIEvent", bloodUIEvent);
}

// --- states ------------------------------------------------------------------------------

void OrangeIdleState::OnStateEnter(Kestrune::Fsm::State* from, const std::any&) {
    orange->Stop();
    orange->PlayAnim(orange->idleAnim, true, 0);
    bool afterRoute = !from || dynamic_cast<OrangeWanderingState*>(from);
    idleDuration = afterRoute ? RouteIdle : Random::Shared().Range(0.f, 1.f);
}

void OrangeIdleState::OnStateUpdate() {
    if (orange->GetCanSeeEnemy()) {
        ChangeState<OrangeChaseState>();
        return;
    }
    idleDuration -= Time::DeltaTime();
    if (idleDuration < 0.f) ChangeState<OrangeWanderingState>();
}

void OrangeWanderingState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    orange->PlayAnim(orange->walkAnim, true, 0);
    OrangeRoute* route = orange->Route();
    if (route && route->GetPath()) {
        path = route->GetPath();  // an interrupted patrol resumes where it was heading
        return;
    }
    path = route ? route->CreatePath(orange->Position()) : std::vector<Vector3>{};
    curPoint = 0;
}

void OrangeWanderingState::OnStateUpdate() {
    if (orange->GetCanSeeEnemy()) {
        ChangeState<OrangeChaseState>();
        return;
    }
    if (!path || path->empty()) {
        // No patrol graph (or an empty one): stand and look around instead of walking.
        Engine::Log::Warning("Orange \"" + orange->Owner().Name() + "\": no patrol route");
        ChangeState<OrangeIdleState>();
        return;
    }
    const int n = static_cast<int>(path->size());
    if (curPoint >= n) curPoint = n - 1;
    const auto* s = orange->stat;
    bool last = curPoint >= n - 1;
    float stopping = last ? (s ? s->stoppingDistance : 0.f) : WaypointStopping;
    orange->MovePosition((*path)[static_cast<size_t>(curPoint)], s ? s->walkSpeed : 0.f, stopping);
    if (!orange->IsReachDestination()) return;
    if (!last) {
        ++curPoint;
        return;
    }
    if (OrangeRoute* route = orange->Route()) route->ClearPath();
    ChangeState<OrangeIdleState>();
}

void OrangeChaseState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    orange->PlayAnim(orange->runAnim, true, 0);
    orange->SetAcceleration(ChaseAcceleration);
    lastEnemyPosition = orange->Position();
}

void OrangeChaseState::OnStateUpdate() {
    const auto* s = orange->stat;
    const float run = s ? s->runSpeed : 0.f, stop = s ? s->stoppingDistance : 0.f;
    enemy = orange->GetNearestEnemyCanSee();
    if (enemy) {
        if (s && orange->CanAttack(enemy->Position(), s->attackRadius, s->viewAngle)) {
            ChangeState<OrangeAttackState>(enemy);
            return;
        }
        lastEnemyPosition = enemy->Position();
        orange->MovePosition(lastEnemyPosition, run, stop);
        return;
    }
    if (orange->IsReachDestination())
        ChangeState<OrangeIdleState>();
    else
        orange->MovePosition(lastEnemyPosition, run, stop);
}

void OrangeChaseState::OnStateExit(Kestrune::Fsm::State*) {
    if (orange->stat) orange->SetAcceleration(orange->stat->acceleration);
}

void OrangeAttackState::OnStateEnter(Kestrune::Fsm::State*, const std::any& data) {
    orange->Stop();
    enemy = MonsterStates::DataRunner(data);
    if (!enemy || !enemy->CanBeTargeted()) {
        enemy = nullptr;
        ChangeState<OrangeIdleState>();
        return;
    }
    enemy->OnBeAttacked();
    orange->OnAttack(*enemy);
    orange->StartRoutine(orange->AttackRoutine(this));
}

}  // namespace Cragwatch

#include "game/monsters/Purple.h"

#include <limits>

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
constexpr float JumpMin = 5.f, JumpMax = 10.f;
constexpr int BloodPerBlow = 100;
constexpr int HitBlood = 2;
}  // namespace

void Purple::SetPurpleManholes(const std::vector<SceneObject*>& manholes) {
    purpleManholes_.clear();
    for (SceneObject* m : manholes) purpleManholes_.emplace_back(m);
    manholesSet_ = true;
}

Character* Purple::GetNearestEnemyCanSee() const {
    if (!enemyCollection || !rectArea) return nullptr;
    Character* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const Vector3 me = Position();
    const auto& list = enemyCollection->list;
    for (size_t i = list.size(); i-- > 0;) {
        Character* c = list[i];
        if (!c || !c->CanBeTargeted() || !rectArea->IsInside(c->Position())) continue;
        float d = SqrMagnitude(c->Position() - me);
        if (d < bestD) {  // strictly nearer: on a tie the one met first stays
            best = c;
            bestD = d;
        }
    }
    return best;
}

void Purple::Reposition() {
    if (!manholesSet_ || purpleManholes_.empty()) return;
    int i = Random::Shared().Range(0, static_cast<int>(purpleManholes_.size()));
    if (SceneObject* m = purpleManholes_[static_cast<size_t>(i)].Get())
        Owner().SetPositionAndRotation(m->Position(), m->Rotation());
}

void Purple::Initialize() {
    Character::Initialize();
    currentAttackingEnemy.Reset(nullptr);
    IsAttackingEnemy = false;
}

void Purple::InitStateMachine() {
    Character::InitStateMachine();
    states_.clear();
    states_.push_back(std::make_unique<PurpleIdleState>(*this));
    states_.push_back(std::make_unique<PurpleAttackState>(*this));
    GetStateMachine()->InitStates({states_[0].get(), states_[1].get()});
    GetStateMachine()->ChangeState<PurpleIdleState>();
}

void Purple::ListenEvents() {
    Character::ListenEvents();
    if (!animatorEventListener) return;
    auto& l = *animatorEventListener;
    grabToken_ = l.OnGrabEvent.Add([this] { OnGrabEnemy(); });
    throwToken_ = l.OnThrowEvent.Add([this] { OnThrowEnemy(); });
    idleToken_ = l.OnIntoIdleStateEvent.Add([this] { OnIntoIdleState(); });
    hitToken_ = l.OnHitEvent.Add([this](int i) { OnHit(i); });
}

void Purple::StopListenEvents() {
    Character::StopListenEvents();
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

void Purple::OnAttack(Runner& enemy) {
    currentAttackingEnemy.Reset(&enemy);
    IsAttackingEnemy = true;
    IsGrapedEnemy = false;
    if (enemy.IsPlayer && killCamera) killCamera->Activate();
}

void Purple::OnGrabEnemy() {
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    IsGrapedEnemy = true;
    victim->OnBeingDragged();
    victim->DetachFov();
    victim->SetBlobShadowActive(false);
    if (grabSlot) MonsterKit::Hold(*victim, *grabSlot);
}

void Purple::OnHit(int) {
    if (blood) blood->Emit(BloodPerBlow);
    if (hitAudioCollection && audioSource) hitAudioCollection->PlayRandom(*audioSource);
    Runner* victim = currentAttackingEnemy.Get();
    if (victim && victim->IsPlayer && bloodUIEvent) bloodUIEvent->Raise(HitBlood);
}

void Purple::OnThrowEnemy() {
    Runner* victim = currentAttackingEnemy.Get();
    if (!victim) return;
    if (victim->IsPlayer && killCamera) killCamera->OnComplete();
    MonsterKit::Release(*victim);
    victim->OnBeingThrown(false, Vec3::Zero);
    currentAttackingEnemy.Reset(nullptr);
}

void Purple::OnIntoIdleState() {
    IsAttackingEnemy = false;
}

Routine Purple::AttackRoutine() {
    PlayAnim(attackAnim, true, 0);
    while (IsAttackingEnemy) co_await NextFrame{};
    GetStateMachine()->ChangeState<PurpleIdleState>();
}

void Purple::Fields(FieldVisitor& f) {
    Character::Fields(f);
    f("attackAnim", attackAnim);
    f("rectArea", rectArea);
    f("grabSlot", grabSlot);
    f("killCamera", killCamera);
    f("blood", blood);
    f("hitAudioCollection", hitAudioCollection);
    f("audioSource", audioSource);
    f("bloodUIEvent", bloodUIEvent);
}

void PurpleIdleState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    purple->Reposition();
    idleDuration = Random::Shared().Range(JumpMin, JumpMax);
}

void PurpleIdleState::OnStateUpdate() {
    enemy = purple->GetNearestEnemyCanSee();
    if (enemy) {
        ChangeState<PurpleAttackState>(enemy);
        return;
    }
    idleDuration -= Time::DeltaTime();
    if (idleDuration < 0.f) {
        purple->Reposition();
        idleDuration = Random::Shared().Range(JumpMin, JumpMax);
    }
}

void PurpleAttackState::OnStateEnter(Kestrune::Fsm::State*, const std::any& data) {
    enemy = MonsterStates::DataRunner(data);
    if (!enemy || !enemy->CanBeTargeted()) {
        enemy = nullptr;
        ChangeState<PurpleIdleState>();
        return;
    }
    enemy->OnBeAttacked();
    purple->OnAttack(*enemy);
    purple->StartRoutine(purple->AttackRoutine());
}

}  // namespace Cragwatch

/*
 * Runs a loop of two states. Idle jumps between manholes on a timer, looks for a runner on each
 * update and passes the one it finds to the attack state as state data. The attack state calls
 * OnAttack and starts AttackRoutine, which waits until OnIntoIdleState clears IsAttackingEnemy and
 * then goes back to idle, whose entry jumps again.
 */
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
    // Set even for an empty list, so HasManholes() tells that a list was given, not that there is
    // a manhole to use; Reposition checks both.
    manholesSet_ = true;
}

Character* Purple::GetNearestEnemyCanSee() const {
    if (!enemyCollection || !rectArea) return nullptr;
    Character* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const Vector3 me = Position();
    const auto& list = enemyCollection->list;
    // Goes from the last entry to the first, so of two runners equally far away the later one in
    // the list is chosen. The test comes before the decrement, so an empty list is skipped and
    // index 0 is still visited.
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
    // The current manhole can be drawn again, and then Purple stays where it is.
    int i = Random::Shared().Range(0, static_cast<int>(purpleManholes_.size()));
    if (SceneObject* m = purpleManholes_[static_cast<size_t>(i)].Get())
        Owner().SetPositionAndRotation(m->Position(), m->Rotation());
}

void Purple::Initialize() {
    Character::Initialize();
    MonsterKit::ResetAttack(*this);
}

void Purple::InitStateMachine() {
    Character::InitStateMachine();
    MonsterKit::InitStates<PurpleIdleState, PurpleAttackState>(*this, states_);
}

void Purple::ListenEvents() {
    Character::ListenEvents();
    attackEvents_.Listen(*this);
}

void Purple::StopListenEvents() {
    Character::StopListenEvents();
    attackEvents_.Stop(animatorEventListener.Get());
}

void Purple::OnAttack(Runner& enemy) {
    MonsterKit::BeginAttack(*this, enemy);
}

void Purple::OnGrabEnemy() {
    MonsterKit::GrabVictim(*this, true);
}

void Purple::OnHit(int) {
    if (blood) blood->Emit(BloodPerBlow);
    MonsterKit::Blow(*this, HitBlood);
}

void Purple::OnThrowEnemy() {
    MonsterKit::ThrowVictim(*this, false, Vec3::Zero);
}

void Purple::OnIntoIdleState() {
    // This is what ends the wait in AttackRoutine and sends Purple back to idle.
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
        // Leaving here keeps the timer below from moving Purple to another manhole once the attack
        // has begun.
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
    // The data may hold no runner, or one that can't be targeted any more; then Purple returns to
    // idle, which also moves it.
    if (!enemy || !enemy->CanBeTargeted()) {
        enemy = nullptr;
        ChangeState<PurpleIdleState>();
        return;
    }
    enemy->OnBeAttacked();
    purple->OnAttack(*enemy);
    // Started after OnAttack because the routine returns to idle as soon as it finds
    // IsAttackingEnemy false.
    purple->StartRoutine(purple->AttackRoutine());
}

}  // namespace Cragwatch

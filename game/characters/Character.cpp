/*
 * Sets a creature up once, keeps it in its ally list between BindVariable and UnbindVariable,
 * ticks its state machine and searches the enemy list for targets. The searches depend on that
 * membership, because one side's ally list can serve as the other side's enemy list. A missing
 * list, animator or stat is tolerated throughout.
 */
#include "game/characters/Character.h"

#include <limits>

#include "engine/core/Fields.h"
#include "engine/math/Random.h"

namespace Cragwatch::Characters {

namespace {
constexpr float CrossFadeSeconds = 0.1f;
}

void Character::Initialize() {
    BaseMono::Initialize();
    if (initialized_) return;
    initialized_ = true;
    // Components come before the state machine so that states built in an override can use what
    // InitComponents found.
    InitComponents();
    InitStateMachine();
}

void Character::BindVariable() {
    BaseMono::BindVariable();
    if (allyCollection) allyCollection->Add(this);
}

void Character::UnbindVariable() {
    BaseMono::UnbindVariable();
    if (allyCollection) allyCollection->Remove(this);
}

void Character::Tick() {
    BaseMono::Tick();
    if (stateMachine_) stateMachine_->Tick();
}

void Character::InitStateMachine() {
    stateMachine_ = std::make_unique<Kestrune::Fsm::StateMachine>();
}

void Character::PlayAnim(const std::string& anim, bool fade, int layer) {
    if (!animator) return;
    if (animator->ApplyRootMotion()) animator->Owner().SetLocalPosition(Engine::Vec3::Zero);
    if (fade)
        animator->CrossFade(anim, CrossFadeSeconds, layer);
    else
        animator->Play(anim, layer);
}

bool Character::IsSmartEnough() const {
    // Each call draws afresh, so two calls in one frame can disagree; without a stat the threshold
    // is 0.
    return Engine::Random::Shared().Value() < (stat ? stat->iq : 0.f);
}

Character* Character::GetRandomEnemy() const {
    if (!enemyCollection) return nullptr;
    int n = 0;
    for (Character* c : enemyCollection->list)
        if (c && c->CanBeTargeted()) ++n;
    if (n == 0) return nullptr;
    int pick = Engine::Random::Shared().Range(0, n);
    // The count runs down over targetable members only, in the order they were counted. With three
    // of them and pick 1, the first lowers it to 0 and the second is returned.
    for (Character* c : enemyCollection->list)
        if (c && c->CanBeTargeted() && pick-- == 0) return c;
    return nullptr;
}

bool Character::IsThereEnemyCanBeTargeted() const {
    if (!enemyCollection) return false;
    for (Character* c : enemyCollection->list)
        if (c && c->CanBeTargeted()) return true;
    return false;
}

Character* Character::GetNearestEnemy() const {
    if (!enemyCollection) return nullptr;
    Character* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    const Engine::Vector3 me = Position();
    const auto& list = enemyCollection->list;
    for (size_t i = list.size(); i-- > 0;) {
        Character* c = list[i];
        if (!c) continue;
        float d = Engine::SqrMagnitude(c->Position() - me);
        // Squared distances order the same as real ones, and CanBeTargeted is asked only of a
        // member that would win.
        if (d < bestD && c->CanBeTargeted()) {
            best = c;
            bestD = d;
        }
    }
    return best;
}

void Character::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("stat", stat);
    f("allyCollection", allyCollection);
    f("enemyCollection", enemyCollection);
    f("animator", animator);
    f("animatorEventListener", animatorEventListener);
    f("idleAnim", idleAnim);
}

}  // namespace Cragwatch::Characters

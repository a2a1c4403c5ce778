/*
 * Strolls around the goal in a loop of idle and wandering, and changes its look with the match.
 * OnWaiting starts the bubble loop, OnTimeout stops it and switches to the attack pose, OnRevive
 * undoes that and OnWin just ends the bubble. The Attack flag ties the two halves together: while
 * it is set, the idle state doesn't start a stroll.
 */
#include "game/monsters/Red.h"

#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/monsters/MonsterStates.h"

namespace Cragwatch {

using namespace Engine;

namespace {
constexpr float BubbleShown = 3.f;
constexpr float BubbleHidden = 5.f;
constexpr float BubbleTween = 0.2f;
constexpr int TimeoutBlood = 2;
}  // namespace

Vector3 Red::GoalPosition() const {
    Goal* g = goal ? goal->Value() : nullptr;
    // With no goal set, Red strolls around the world origin.
    return g ? g->Position() : Vector3(0.f);
}

void Red::InitComponents() {
    MovableCharacter::InitComponents();
    if (task) {
        task->Owner().SetActive(false);
        // Remembered because the bubble is later shrunk to zero and needs this scale to grow back
        // to.
        originalScale = task->Owner().LocalScale();
    }
    SetCalmMaterials(true);
    if (head2) head2->SetActive(false);
}

void Red::InitStateMachine() {
    MovableCharacter::InitStateMachine();
    states_.clear();
    states_.push_back(std::make_unique<RedIdleState>(*this));
    states_.push_back(std::make_unique<RedWanderingState>(*this));
    // The machine is given raw pointers; states_ owns the objects and has to keep them while the
    // machine runs.
    GetStateMachine()->InitStates({states_[0].get(), states_[1].get()});
    GetStateMachine()->ChangeState<RedIdleState>();
}

void Red::SetCalmMaterials(bool calm) {
    if (!meshRenderer) return;
    Material* m = mat ? mat->Get() : nullptr;
    if (calm)
        meshRenderer->SetSharedMaterials({m, m});
    else
        meshRenderer->SetSharedMaterials({m});
}

void Red::StopTaskRoutine() {
    if (taskRoutine) StopRoutine(taskRoutine);
    // An emptied handle makes a second stop do nothing.
    taskRoutine = {};
}

void Red::HideTask() {
    if (task) task->Owner().SetActive(false);
}

// Never ends by itself, so it has to be stopped through taskRoutine. One round takes 8 s: shown at
// 0 s, shrinking from 3 s, inactive at about 3.2 s and shown again at 8 s.
Routine Red::IERandomTaskShow() {
    while (true) {
        if (task) {
            SceneObject& o = task->Owner();
            o.SetActive(true);
            Tweens::Scale(o, originalScale, BubbleTween).SetEase(Ease::OutBack);
        }
        co_await WaitSeconds{BubbleShown};
        if (task) {
            // The callback holds its own Ref and tests it, since the bubble may be gone by the
            // time the tween ends.
            Ref<SceneObject> o(&task->Owner());
            Tweens::Scale(*o, Vector3(0.f), BubbleTween).SetEase(Ease::Linear).OnComplete([o] {
                if (o) o->SetActive(false);
            });
        }
        co_await WaitSeconds{BubbleHidden};
    }
}

void Red::OnWaiting() {
    if (cameraFocusEvent && cameraPivot) cameraFocusEvent->Raise(cameraPivot.Get());
    taskRoutine = StartRoutine(IERandomTaskShow());
}

void Red::OnTimeout() {
    timeOut = true;
    SetCalmMaterials(false);
    if (head2) head2->SetActive(true);
    if (cameraFocusEvent && cameraPivot2) cameraFocusEvent->Raise(cameraPivot2.Get());
    StopTaskRoutine();
    // Stopping the routine alone would leave a bubble on screen that was showing at that moment.
    HideTask();
    Attack = true;
    if (GetStateMachine()) GetStateMachine()->ChangeState<RedIdleState>();
    // Must follow the state change, because entering idle plays idleAnim and would replace the
    // attack animation.
    PlayAnim(attackAnim, true, 0);
    if (bloodUIEvent) bloodUIEvent->Raise(TimeoutBlood);
}

void Red::OnRevive() {
    // Extra time without a timeout before it changes nothing, and a running bubble loop goes on
    // undisturbed.
    if (!timeOut) return;
    timeOut = false;
    StopTaskRoutine();
    taskRoutine = StartRoutine(IERandomTaskShow());
    SetCalmMaterials(true);
    if (head2) head2->SetActive(false);
    // The idle timer kept running during the attack pose, so if it has already passed zero, Red
    // walks off on the next idle update.
    Attack = false;
    PlayAnim(idleAnim, true, 0);
}

void Red::OnWin() {
    StopTaskRoutine();
    HideTask();
}

void Red::Fields(FieldVisitor& f) {
    MovableCharacter::Fields(f);
    f("attackAnim", attackAnim);
    f("goal", goal);
    f("isMatchBegan", isMatchBegan);
    f("cameraFocusEvent", cameraFocusEvent);
    f("task", task);
    f("cameraPivot", cameraPivot);
    f("cameraPivot2", cameraPivot2);
    f("meshRenderer", meshRenderer);
    f("mat", mat);
    f("head2", head2);
    f("bloodUIEvent", bloodUIEvent);
}

void RedIdleState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    red->Stop();
    red->PlayAnim(red->idleAnim, true, 0);
    idleDuration = Random::Shared().Range(3.f, 5.f);
}

void RedIdleState::OnStateUpdate() {
    idleDuration -= Time::DeltaTime();
    // The timer may run far below zero before the match begins; the stroll then starts on the
    // first update after it.
    if (idleDuration < 0.f && red->IsMatchBegan() && !red->Attack) ChangeState<RedWanderingState>();
}

void RedWanderingState::OnStateEnter(Kestrune::Fsm::State*, const std::any&) {
    red->PlayAnim(red->walkAnim, true, 0);
    // Around the goal, not around Red itself.
    float r = red->stat ? red->stat->wanderingRadius : 0.f;
    targetPosition = MonsterStates::StrollTarget(red->GoalPosition(), r, targetPosition);
}

void RedWanderingState::OnStateUpdate() {
    const auto* s = red->stat;
    red->MovePosition(targetPosition, s ? s->walkSpeed : 0.f, s ? s->stoppingDistance : 0.f);
    if (red->IsReachDestination()) ChangeState<RedIdleState>();
}

}  // namespace Cragwatch

/*
 * Opens doors at the start of a match and tells the player at a closed one that the way is
 * blocked. Door frees the way first and plays the sinking afterwards, so the animation holds
 * nobody up. DoorBlock listens to its trigger, finds the runner behind the collider and plays a
 * timed sequence on a canvas it has detached from the door.
 */
#include "game/world/Door.h"

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/WorldRunner.h"

namespace Cragwatch {

// The collider's own object is asked first, then the object of the rigidbody it is attached to, so
// a hit on a runner's child collider still finds the runner.
IWorldRunner* FindWorldRunner(Engine::Collider& other) {
    if (auto* r = other.Owner().GetComponent<IWorldRunner>()) return r;
    if (Engine::Rigidbody* body = other.AttachedRigidbody())
        return body->Owner().GetComponent<IWorldRunner>();
    return nullptr;
}

void Door::OnMatchBegan(bool value) {
    if (!value) return;
    if (boxCollider) boxCollider->SetEnabled(false);
    if (navMeshObstacle) navMeshObstacle->SetEnabled(false);
    // With no model to sink there is nothing to wait for, so the object goes at once.
    if (!visual) {
        Owner().SetActive(false);
        return;
    }
    // The callback runs a second later, so it holds a reference it can test instead of a bare
    // pointer.
    Engine::Ref<Engine::SceneObject> self(Owner());
    Engine::Tweens::MoveY(*visual, -5.f, 1.f).SetTarget(&Owner()).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void Door::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("visual", visual);
    f("navMeshObstacle", navMeshObstacle);
    f("boxCollider", boxCollider);
}

void DoorBlock::Initialize() {
    BaseMono::Initialize();
    showing = false;
    if (canvas) {
        // The notice stands on its own so it neither follows nor sinks with the door.
        canvas->SetParent(nullptr);
        canvas->SetActive(false);
        canvas->SetPosition(Owner().Position() + Engine::Vector3(0.f, 4.75f, 0.f));
    }
    localScale = {0.01f, 0.01f, 0.01f};
}

void DoorBlock::ListenEvents() {
    BaseMono::ListenEvents();
    if (trigger)
        token_ = trigger->OnTriggerEnterEvent.Add([this](Engine::Collider& c) { OnTrigger(c); });
}

void DoorBlock::StopListenEvents() {
    BaseMono::StopListenEvents();
    // Zeroing the token afterwards makes a second stop do nothing.
    if (trigger && token_) trigger->OnTriggerEnterEvent.Remove(token_);
    token_ = 0;
}

void DoorBlock::OnTrigger(Engine::Collider& other) {
    if (showing || !canvas) return;
    IWorldRunner* runner = FindWorldRunner(other);
    if (!runner || !runner->IsPlayerRunner()) return;
    // Set before the sequence starts, so entries during its 0.3 + 3 + 0.3 = 3.6 seconds are
    // ignored.
    showing = true;
    Engine::SceneObject& c = *canvas;
    c.SetActive(true);
    c.SetLocalScale({0.f, 0.f, 0.f});
    Engine::Ref<Engine::SceneObject> ref(c);
    notice_ = Engine::Tweens::Sequence();
    notice_.Append(Engine::Tweens::Scale(c, localScale, 0.3f).SetEase(Engine::Ease::OutBack))
        .AppendInterval(3.f)
        .Append(Engine::Tweens::Scale(c, Engine::Vector3(0.f), 0.3f))
        .OnComplete([this, ref] {
            if (ref) ref->SetActive(false);
            showing = false;
        });
    notice_.SetTarget(&c);
}

void DoorBlock::OnDestroy() {
    // The sequence's callback points at this component.
    notice_.Kill();
}

void DoorBlock::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("trigger", trigger);
    f("canvas", canvas);
}

}  // namespace Cragwatch

/*
 * Moves a box between lying, carried and delivered by setting two flags and switching its scene
 * objects to match. Collect and OnBeDropped undo each other; OnBeDroppedToGoal sets a flag that
 * nothing but Initialize clears here. A call that repeats the state it leads to returns early.
 */
#include "game/world/CollectBox.h"

#include "engine/core/Fields.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace Cragwatch {

namespace {
void SetAll(const std::vector<Engine::Ref<Engine::SceneObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}
}  // namespace

void CollectBox::BindVariable() {
    BaseMono::BindVariable();
    if (collectBoxCollection) collectBoxCollection->Add(this);
}

void CollectBox::UnbindVariable() {
    BaseMono::UnbindVariable();
    if (collectBoxCollection) collectBoxCollection->Remove(this);
}

void CollectBox::Initialize() {
    BaseMono::Initialize();
    Carrying = false;
    Goaled = false;
    // Remembered for OnBeDropped, which puts the visual back here after Collect has moved it.
    if (visual) originalOffset = visual->LocalPosition();
    SetAll(activeOnCollected, false);
    SetAll(deactivateOnPickup, true);
}

void CollectBox::Collect() {
    if (Carrying) return;
    Carrying = true;
    if (offsetOnCollect && visual) visual->SetLocalPosition(onCollectOffset);
    SetAll(deactivateOnPickup, false);
}

void CollectBox::OnBeDropped() {
    if (!Carrying) return;
    Carrying = false;
    if (offsetOnCollect && visual) visual->SetLocalPosition(originalOffset);
    // The box lies wherever its carrier let go of it, so it has to find the ground again.
    DoGround();
    SetAll(deactivateOnPickup, true);
}

void CollectBox::OnBeDroppedToGoal() {
    if (Goaled) return;
    Carrying = false;
    Goaled = true;
    SetAll(activeOnCollected, true);
}

void CollectBox::Show() {
    if (visual) visual->SetActive(true);
}

void CollectBox::Hide() {
    if (visual) visual->SetActive(false);
}

void CollectBox::DoGround(Engine::Random& random) {
    Engine::SceneObject& o = Owner();
    Engine::Vector3 p = o.Position();
    Engine::NavMeshHit nav;
    Engine::RaycastHit ray;
    // The mesh comes first because runners walk on it. The fallback ray starts 10 above the box
    // and is 20 long: from y = 2 it finds a floor between 12 and -8.
    if (Engine::NavigationSystem::Instance().SamplePosition(p, nav, 10.f)) {
        o.SetPosition(nav.position);
    } else if (Engine::PhysicsWorld::Instance().Raycast(
                   p + Engine::Vector3(0.f, 10.f, 0.f), Engine::Vector3(0.f, -1.f, 0.f), &ray, 20.f,
                   groundMask, Engine::QueryTriggerInteraction::Ignore)) {
        o.SetPosition(ray.point);
    }
    // The turn is applied even when neither search found ground.
    o.SetRotation(Engine::Euler(Engine::Vector3(0.f, random.Angle360(), 0.f)));
}

void CollectBox::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("collectBoxCollection", collectBoxCollection);
    f("visual", visual);
    f("activeOnCollected", activeOnCollected);
    f("deactivateOnPickup", deactivateOnPickup);
    f("groundMask", groundMask);
    f("offsetOnCollect", offsetOnCollect);
    f("onCollectOffset", onCollectOffset);
}

}  // namespace Cragwatch

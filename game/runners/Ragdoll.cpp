/*
 * Switches a set of loose bodies and colliders, plus an optional jointed rig, between kinematic
 * rest and free flight, with active_ recording which was set last.
 */
#include "game/runners/Ragdoll.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"

namespace Cragwatch {

namespace {
constexpr float RagdollDrag = 0.5f;

// A negative index counts as not found; 0 is a valid layer and is kept.
int LayerOr(std::string_view name, int fallback) {
    int l = Engine::Layers::NameToLayer(name);
    return l >= 0 ? l : fallback;
}
}  // namespace

void Ragdoll::Initialize() {
    BaseMono::Initialize();
    for (auto& b : rigidbodies)
        if (b) b->SetKinematic(true);
    for (auto& c : colliders)
        if (c) c->SetEnabled(false);
    active_ = false;
}

void Ragdoll::Activate(const Engine::Vector3& force) {
    const int layer = LayerOr("Ragdoll", Engine::Layers::Default);
    if (bones) {
        bones->drag = RagdollDrag;
        bones->Activate(force);
    }
    for (auto& b : rigidbodies) {
        if (!b) continue;
        // Comes before AddForce, since a kinematic body does not respond to impulses.
        b->SetKinematic(false);
        b->SetDrag(RagdollDrag);
        b->Owner().SetLayer(layer);
        // Mass cancels out: force 4 on mass 3 is an impulse of 12, which changes the speed by 4.
        b->AddForce(force * b->Mass(), Engine::ForceMode::Impulse);
    }
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
    active_ = true;
}

void Ragdoll::Deactivate() {
    if (bones) bones->Deactivate();
    for (auto& b : rigidbodies) {
        if (!b) continue;
        b->SetKinematic(true);
        b->SetDrag(RagdollDrag);
        // Default is set outright; the layer held before Activate is not remembered.
        b->Owner().SetLayer(Engine::Layers::Default);
    }
    for (auto& c : colliders)
        if (c) c->SetEnabled(false);
    active_ = false;
}

void Ragdoll::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("rigidbodies", rigidbodies);
    f("colliders", colliders);
    f("bones", bones);
}

}  // namespace Cragwatch

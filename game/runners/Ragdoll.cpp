#include "game/runners/Ragdoll.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"

namespace Cragwatch {

namespace {
constexpr float RagdollDrag = 0.5f;

int LayerOr(std::string_view name, int fallback) {
    int l = Engine::Layers::NameToLayer(name);
    return l >= 0 ? l : fallback;
}

Engine::SceneObject* FindDeep(Engine::SceneObject& root, const std::string& name) {
    for (const auto& child : root.Children()) {
        if (child->Name() == name) return child.get();
        if (Engine::SceneObject* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

void Ragdoll::BuildBones() {
    if (!bonesRoot) return;
    for (const std::string& name : boneNames) {
        Engine::SceneObject* bone = FindDeep(*bonesRoot, name);
        if (!bone || bone->GetComponent<Engine::Rigidbody>()) continue;
        // The collider first, disabled, so the body never simulates before the throw.
        auto& sphere = bone->AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(boneRadius);
        sphere.SetEnabled(false);
        auto& body = bone->AddComponent<Engine::Rigidbody>();
        body.SetMass(boneMass);
        body.SetKinematic(true);
        rigidbodies.emplace_back(&body);
        colliders.emplace_back(&sphere);
    }
}

void Ragdoll::Initialize() {
    BaseMono::Initialize();
    if (rigidbodies.empty()) BuildBones();
    for (auto& b : rigidbodies)
        if (b) b->SetKinematic(true);
    for (auto& c : colliders)
        if (c) c->SetEnabled(false);
    active_ = false;
}

void Ragdoll::Activate(const Engine::Vector3& force) {
    const int layer = LayerOr("Ragdoll", Engine::Layers::Default);
    for (auto& b : rigidbodies) {
        if (!b) continue;
        b->SetKinematic(false);
        b->SetDrag(RagdollDrag);
        b->Owner().SetLayer(layer);
        b->AddForce(force * b->Mass(), Engine::ForceMode::Impulse);
    }
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
    active_ = true;
}

void Ragdoll::Deactivate() {
    for (auto& b : rigidbodies) {
        if (!b) continue;
        b->SetKinematic(true);
        b->SetDrag(RagdollDrag);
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
    f("bonesRoot", bonesRoot);
    f("boneNames", boneNames);
    f("boneRadius", boneRadius);
    f("boneMass", boneMass);
}

}  // namespace Cragwatch

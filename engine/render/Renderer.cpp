/*
 * Keeps the list of enabled renderers and gives each one its materials, property block, visibility
 * and bounds. Renderers join the list in OnEnable and leave it in OnDisable or on destruction, and
 * All hands that list out by reference. MeshRenderer takes its authored mesh and materials in
 * Awake, then picks the mesh afresh whenever it is asked to draw or to give its bounds.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
// Holds plain pointers and owns nothing, so a renderer has to remove itself before it is gone.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> r;
    return r;
}
}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// The search keeps a repeated enable from listing the renderer twice. Enabling after a disable
// puts it at the end.
void Renderer::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Renderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

std::vector<Material*> Renderer::SharedMaterials() const {
    std::vector<Material*> out;
    for (auto& m : materials_) out.push_back(m.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& m) {
    materials_.clear();
    for (auto* x : m) materials_.emplace_back(x);
}

Material* Renderer::SharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0].Get();
}

void Renderer::SetSharedMaterial(Material* m) {
    if (materials_.empty())
        materials_.emplace_back(m);
    else
        materials_[0].Reset(m);
}

// Reuses the copy while it still sits in slot 0. If another material was put there since, that one
// is copied and the new copy replaces the old.
Material* Renderer::GetMaterial() {
    Material* shared = SharedMaterial();
    if (instance_ && shared == instance_.get()) return instance_.get();
    if (!shared) return nullptr;
    instance_ = std::make_unique<Material>(*shared);
    SetSharedMaterial(instance_.get());
    return instance_.get();
}

void Renderer::Fields(FieldVisitor& f) {
    f("castShadow", castShadow);
    f("sortingOrder", sortingOrder);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

bool Renderer::IsVisible() const {
    // Allows one frame of lag, so code running before the current frame is drawn still gets an
    // answer: in frame 10, marks from 9 and 10 count, 8 does not.
    return visibleFrame_ >= Time::FrameCount() - 1;
}

Matrix4 Renderer::ModelMatrix() const {
    return Owner().LocalToWorld();
}

Bounds TransformBounds(const Bounds& b, const Matrix4& m) {
    Vector3 c = Vector3(m * Vector4(b.center, 1.f));
    Vector3 e(0.f);
    // Absolute matrix entries add up each axis's reach, so the box encloses the rotated one:
    // extents (1, 2, 3) turned 90 degrees about z become (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * b.extents[j];
    return {c, e};
}

Mesh* MeshFilter::SharedMesh() const {
    return mesh_.Get();
}
void MeshFilter::SetSharedMesh(Mesh* m) {
    mesh_.Reset(m);
}

void MeshRenderer::SetMesh(Mesh* m) {
    mesh_.Reset(m);
}

void MeshRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("mesh", mesh);
    f("materials", materials);
}

void MeshRenderer::Awake() {
    if (mesh) SetMesh(mesh->Get());
    if (!materials.empty()) {
        std::vector<Material*> list;
        // Empty entries stay as null so that later materials keep their sub-mesh index.
        for (auto* m : materials) list.push_back(m ? m->Get() : nullptr);
        SetSharedMaterials(list);
    }
}

// A MeshFilter takes precedence even when its own mesh is null; mesh_ is then not used.
Mesh* MeshRenderer::CurrentMesh() const {
    if (auto* f = Owner().GetComponent<MeshFilter>()) return f->SharedMesh();
    return mesh_.Get();
}

Mesh* MeshRenderer::DrawMesh() {
    return CurrentMesh();
}

Bounds MeshRenderer::WorldBounds() const {
    Mesh* m = CurrentMesh();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!m) return {Owner().Position(), Vector3(0.f)};
    return TransformBounds(m->LocalBounds(), Owner().LocalToWorld());
}

}  // namespace Engine

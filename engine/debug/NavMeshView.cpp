/*
 * Listens to the graphics system's scene-drawn event while shown and redraws the navigation
 * triangles as one unlit, blended mesh. The event token doubles as the shown state, and the
 * destructor unsubscribes through the same switch. The mesh, material and arrays are kept between
 * draws for reuse.
 */
#include "engine/debug/NavMeshView.h"

#include "engine/navigation/NavigationSystem.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace {
constexpr float kLift = 0.05f;  // above the floor it lies on, so it does not flicker into it
}

NavMeshView::NavMeshView() = default;

NavMeshView::~NavMeshView() {
    SetShown(false);
}

void NavMeshView::SetShown(bool on) {
    if (on == Shown()) return;
    if (on) {
        token_ = Graphics::Instance().sceneDrawn.Add([this](Camera& c) { Draw(c); });
    } else {
        Graphics::Instance().sceneDrawn.Remove(token_);
        token_ = 0;
        lastTriangles_ = 0;
    }
}

void NavMeshView::Draw(Camera& camera) {
    if (&camera != Camera::Main()) return;
    NavigationSystem::Instance().Mesh().Triangles(triangles_);
    // Set before the empty check, so an empty navigation mesh reports zero triangles instead of
    // the previous count.
    lastTriangles_ = triangles_.size() / 3;
    if (triangles_.empty()) return;
    if (!mesh_) mesh_ = std::make_unique<Mesh>("navigation mesh view");
    if (!material_) {
        material_ = std::make_unique<Material>(&BuiltinShaders::Get(BuiltinShader::Unlit),
                                               "navigation mesh view");
        material_->SetFloat("_SrcBlend", static_cast<float>(BlendFactor::SrcAlpha));
        material_->SetFloat("_DstBlend", static_cast<float>(BlendFactor::OneMinusSrcAlpha));
        // Without depth writes the translucent sheet does not hide what is drawn after it; without
        // culling it also shows from below.
        material_->SetFloat("_ZWrite", 0.f);
        material_->SetFloat("_Cull", static_cast<float>(CullMode::Off));
    }
    material_->SetColor("_Color", color);
    for (Vector3& v : triangles_) v.y += kLift;
    indices_.resize(triangles_.size());
    // Corners are not shared between triangles, so each index equals its position: two triangles
    // give six vertices and indices 0 to 5.
    for (size_t i = 0; i < indices_.size(); ++i) indices_[i] = static_cast<uint32_t>(i);
    mesh_->Clear();
    mesh_->SetVertices(triangles_);
    mesh_->SetTriangles(indices_, 0);
    Graphics::Instance().DrawMeshNow(*mesh_, Matrix4(1.f), *material_, 0, nullptr);
}

}  // namespace Engine

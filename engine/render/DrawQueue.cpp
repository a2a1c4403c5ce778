/*
 * Turns the scene's renderers into draw calls for one camera in three steps that have to run in
 * this order. Gather culls and fills items_, Sort brings items with equal state next to each
 * other, and Submit walks the list once and folds neighbours into instanced calls. Submit compares
 * only adjacent items, so without Sort the picture loses its order and the runs fall apart. Items
 * hold plain pointers, so the renderers, materials and meshes must stay alive until Submit
 * returns.
 */
#include "engine/render/DrawQueue.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Engine {

void DrawQueue::Gather(const Camera& cam, int64_t frame, FrameUniforms& u, FrameStats& stats) {
    items_.clear();
    Frustum frustum(u.viewProj);
    Vector3 fwd = cam.Owner().Forward();
    Shader* replacement = cam.ReplacementShader();
    const std::string& tag = cam.ReplacementTag();
    replacementValue_.clear();
    // With a replacement shader and a tag, a material is drawn only if its own shader has the same
    // value for that tag. With an empty tag the replacement takes over every material.
    if (replacement && !tag.empty()) replacementValue_ = replacement->Tag(tag);
    for (Renderer* r : Renderer::All()) {
        if (!r->IsActiveAndEnabled()) continue;
        int layer = r->Owner().Layer();
        // The range test comes first because shifting a 32-bit value by 32 or more, or by a
        // negative count, is undefined.
        if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
        Mesh* mesh = r->DrawMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;
        Bounds b = r->WorldBounds();
        if (!frustum.Visible(b)) continue;
        r->MarkVisible(frame);
        ++stats.visibleRenderers;
        if (r->castShadow) {
            float radius = std::max(b.extents.x, b.extents.z);
            // The blob lies at the bottom of the bounds: centre y 2 with extents (1, 2, 0.5) gives
            // ground y 0 and radius 1.
            u.AddBlob(Vector4(b.center.x, b.center.y - b.extents.y, b.center.z, radius));
        }
        int subs = std::max(1, mesh->SubMeshCount());
        float depth = glm::dot(b.center - u.cameraPos, fwd);
        for (size_t i = 0; i < r->MaterialCount(); ++i) {
            Material* m = r->MaterialAt(i);
            if (!m || !m->GetShader()) continue;
            Shader* s = m->GetShader();
            if (replacement) {
                if (!tag.empty() && s->Tag(tag) != replacementValue_) continue;
                s = replacement;
            }
            // Materials beyond the last submesh draw that submesh again: three materials on two
            // submeshes use 0, 1, 1.
            int sub = std::min(static_cast<int>(i), subs - 1);
            items_.push_back({r, m, s, mesh, sub, m->RenderQueue(), r->sortingOrder, depth});
        }
    }
}

void DrawQueue::Sort() {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        // Blending needs far items first, so depth decides before shader or material. Transparent
        // runs therefore form only where neighbours happen to match.
        if (a.queue >= RenderQueue::Transparent) return a.depth > b.depth;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        // Renderers with their own block cannot join a run: keep the run in one piece.
        bool ab = a.renderer->HasPropertyBlock(), bb = b.renderer->HasPropertyBlock();
        // False sorts first, so items without a block come before those with one.
        if (ab != bb) return bb;
        return a.depth < b.depth;
    });
}

void DrawQueue::Submit(DrawContext& ctx, bool instancing) {
    for (size_t i = 0; i < items_.size();) {
        const Item& it = items_[i];
        size_t j = i + 1;
        if (instancing && !it.renderer->HasPropertyBlock() && !it.mesh->Dynamic()) {
            // The run ends at the first mismatch; items after it are never pulled forward, which
            // keeps the sorted order.
            while (j < items_.size()) {
                const Item& n = items_[j];
                if (n.material != it.material || n.mesh != it.mesh || n.submesh != it.submesh ||
                    n.shader != it.shader || n.renderer->HasPropertyBlock() || n.queue != it.queue)
                    break;
                ++j;
            }
        }
        size_t run = j - i;
        if (run > 1) {
            instances_.resize(run * 16);
            for (size_t k = 0; k < run; ++k) {
                Matrix4 m = items_[i + k].renderer->ModelMatrix();
                std::memcpy(&instances_[k * 16], &m[0][0], 16 * sizeof(float));
            }
            ctx.UploadInstances(instances_.data(), run);
            ctx.Draw(*it.shader, *it.material, *it.mesh, it.submesh, nullptr, nullptr,
                     static_cast<int>(run));
        } else {
            Matrix4 model = it.renderer->ModelMatrix();
            const PropertySet* block =
                it.renderer->HasPropertyBlock() ? &it.renderer->PropertyBlock() : nullptr;
            ctx.Draw(*it.shader, *it.material, *it.mesh, it.submesh, block, &model, 1);
        }
        i = j;
    }
}

}  // namespace Engine

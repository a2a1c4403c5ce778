/*
 * Deforms a shared mesh on the CPU by blending bone matrices per vertex, and stores the result in
 * a mesh the renderer owns. Drawing and baking both go through the same skinning step and share
 * its output. A stored frame number lets repeated draws in one frame reuse that output, while
 * baking always recomputes it.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace Engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() : skinned_("skinned") {
    skinned_.MarkDynamic();
}

void SkinnedMeshRenderer::Skin() {
    Mesh* src = mesh_.Get();
    if (!src) return;
    // Palette in the renderer's local space, so the model matrix still applies.
    Matrix4 toLocal = Owner().WorldToLocal();
    palette_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        SceneObject* b = bones[i].Get();
        Matrix4 bind = i < bindPoses.size() ? bindPoses[i] : Matrix4(1.f);
        // Read right to left: mesh to bone, bone to world, world to renderer. With translations
        // only, a bind of -1, a bone at x = 5 and a renderer at x = 2 take a vertex from x = 1 to
        // 0, 5 and then 3. An empty bone slot gets the identity.
        palette_[i] = b ? toLocal * b->LocalToWorld() * bind : Matrix4(1.f);
    }
    const auto& v = src->Vertices();
    const auto& n = src->Normals();
    const auto& w = src->BoneWeights();
    const auto& idx = src->BoneIndices();
    // Without bones, or with weights or indices that don't match the vertex count, the mesh is
    // copied undeformed.
    bool skin = !palette_.empty() && w.size() == v.size() && idx.size() == v.size();
    pos_.resize(v.size());
    // Normals that don't pair up with the vertices are dropped; an empty nrm_ is the sign for that
    // below.
    nrm_.resize(n.size() == v.size() ? v.size() : 0);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!skin) {
            pos_[i] = v[i];
            if (!nrm_.empty()) nrm_[i] = n[i];
            continue;
        }
        Matrix4 m(0.f);
        float total = 0.f;
        for (int k = 0; k < 4; ++k) {
            auto bone = static_cast<size_t>(idx[i][k]);
            if (w[i][k] <= 0.f || bone >= palette_.size()) continue;
            m += palette_[bone] * w[i][k];
            total += w[i][k];
        }
        // No usable bone leaves m all zero, which would collapse the vertex to the origin; the
        // identity keeps it in place.
        if (total <= 0.f) m = Matrix4(1.f);
        pos_[i] = Vector3(m * Vector4(v[i], 1.f));
        // A w of 0 keeps bone translation out of the normal, and normalizing undoes the length
        // change from blending or scale.
        if (!nrm_.empty()) nrm_[i] = Normalized(Vector3(m * Vector4(n[i], 0.f)));
    }
    skinned_.Clear();
    skinned_.SetVertices(pos_);
    if (!nrm_.empty()) skinned_.SetNormals(nrm_);
    skinned_.SetUVs(0, src->UVs(0));
    skinned_.SetUVs(1, src->UVs(1));
    skinned_.SetColors(src->Colors());
    skinned_.SetSubMeshCount(src->SubMeshCount());
    for (int s = 0; s < src->SubMeshCount(); ++s) skinned_.SetTriangles(src->Triangles(s), s);
}

Mesh* SkinnedMeshRenderer::DrawMesh() {
    if (!mesh_) return nullptr;
    // Bones moved after the first draw of a frame show in the next frame, unless BakeMesh() runs
    // in between.
    if (skinnedFrame_ != Time::FrameCount()) {
        skinnedFrame_ = Time::FrameCount();
        Skin();
    }
    return &skinned_;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    Skin();
    // Marks the fresh pose as this frame's, so a following DrawMesh() doesn't skin again.
    skinnedFrame_ = Time::FrameCount();
    out.Clear();
    out.SetVertices(skinned_.Vertices());
    out.SetNormals(skinned_.Normals());
    out.SetUVs(0, skinned_.UVs(0));
    out.SetUVs(1, skinned_.UVs(1));
    out.SetColors(skinned_.Colors());
    out.SetSubMeshCount(skinned_.SubMeshCount());
    for (int s = 0; s < skinned_.SubMeshCount(); ++s) out.SetTriangles(skinned_.Triangles(s), s);
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    // Before the first skinning the source mesh's bounds stand in. After it, the bounds follow the
    // last computed pose, as this method never skins.
    const Mesh& m = skinnedFrame_ >= 0 ? skinned_ : (mesh_ ? *mesh_.Get() : skinned_);
    return TransformBounds(m.LocalBounds(), Owner().LocalToWorld());
}

}  // namespace Engine

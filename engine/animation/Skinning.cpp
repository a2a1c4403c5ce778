/*
 * Deforms a mesh on the CPU by blending one matrix per bone over its vertices. The matrices come
 * either from a Pose or from posed scene objects; both routes fill an array in skeleton order,
 * which SkinVertices then reads. BakeFrame chains clip sampling, matrices and vertices, and keeps
 * the intermediate results in the caller's scratch buffers.
 */
#include "engine/animation/Skinning.h"

#include "engine/core/SceneObject.h"

namespace Engine {

void ComputeSkinMatrices(const Skeleton& skeleton, const Pose& pose, std::vector<Matrix4>& model,
                         std::vector<Matrix4>& skin) {
    skeleton.ModelMatrices(pose, model);
    const auto& inv = skeleton.InverseBind();
    skin.resize(model.size());
    // The inverse bind takes a rest vertex into the bone's space and the model matrix places it in
    // the pose, so in the bind pose the product is the identity, up to rounding.
    for (size_t i = 0; i < model.size(); ++i) skin[i] = model[i] * inv[i];
}

void SkinVertices(const SkinnedMesh& mesh, const std::vector<Matrix4>& skin,
                  std::vector<Vector3>& positions, std::vector<Vector3>* normals) {
    const size_t n = mesh.vertices.size();
    positions.resize(n);
    if (normals) normals->resize(mesh.normals.size());
    const Matrix4 identity(1.f);
    for (size_t v = 0; v < n; ++v) {
        Matrix4 m(0.f);
        if (v < mesh.weights.size()) {
            const SkinWeight& w = mesh.weights[v];
            for (int k = 0; k < 4; ++k) {
                if (w.weight[k] == 0.f) continue;
                auto b = static_cast<size_t>(w.bone[k]);
                // A negative index becomes a huge size_t, so this one comparison catches it too.
                const Matrix4& bm = b < skin.size() ? skin[b] : (skin.empty() ? identity : skin[0]);
                // Weights are used as given and should sum to 1. Two bones moved by x = 2 and x =
                // 4 at 0.5 each move the vertex by 3; a smaller sum would pull it towards the
                // origin.
                m += bm * w.weight[k];
            }
        } else {
            m = identity;
        }
        positions[v] = Vector3(m * Vector4(mesh.vertices[v], 1.f));
        // With w = 0 the translation drops out and the normal only turns and scales, hence the
        // renormalizing.
        if (normals && v < mesh.normals.size())
            (*normals)[v] = Normalized(Vector3(m * Vector4(mesh.normals[v], 0.f)));
    }
}

namespace {
const SceneObject* FindBone(const SceneObject& o, std::string_view name) {
    for (const auto& ch : o.Children()) {
        if (ch->Name() == name) return ch.get();
        if (const SceneObject* f = FindBone(*ch, name)) return f;
    }
    return nullptr;
}
}  // namespace

void ComputeSkinMatricesFromObjects(const Skeleton& skeleton, const SceneObject& root,
                                    std::vector<Matrix4>& skin) {
    const Matrix4 toModel = root.WorldToLocal();
    const auto& inv = skeleton.InverseBind();
    skin.resize(skeleton.Count());
    for (size_t i = 0; i < skeleton.Count(); ++i) {
        const SceneObject* b = FindBone(root, skeleton[i].name);
        // Going through toModel cancels the root's own placement in the world. The identity leaves
        // the vertices of a missing bone at their rest positions.
        skin[i] = b ? toModel * b->LocalToWorld() * inv[i] : Matrix4(1.f);
    }
}

void BakeFrame(const AnimationClip& clip, const Skeleton& skeleton, const SkinnedMesh& mesh,
               float time, std::vector<Vector3>& positions, BakeScratch& scratch) {
    clip.SamplePose(skeleton, time, scratch.pose);
    ComputeSkinMatrices(skeleton, scratch.pose, scratch.model, scratch.skin);
    SkinVertices(mesh, scratch.skin, positions);
}

}  // namespace Engine

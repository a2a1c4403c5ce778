// Skinned meshes: a shared mesh with bone weights and indices (up to four bones a vertex)
// deformed on the CPU by the current poses of its bone objects. The deformed copy is what
// draws (once per frame, however many cameras look), and BakeMesh() hands out that pose
// as a plain mesh (in the renderer's local space) for baking tools.
#pragma once

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer();

    Mesh* SharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(Mesh* m) { mesh_.Reset(m); }
    // Bone i deforms vertices whose bone index is i; bindPoses[i] takes a vertex from the
    // mesh's space into bone i's space at rest (the inverse of the bone's rest matrix
    // relative to the renderer).
    std::vector<Ref<SceneObject>> bones;
    std::vector<Matrix4> bindPoses;

    // The current pose as a new mesh: vertices and normals deformed, UVs, colours and
    // sub-meshes copied.
    void BakeMesh(Mesh& out);

    Bounds WorldBounds() const override;
    Mesh* DrawMesh() override;
    std::string TypeName() const override { return "SkinnedMeshRenderer"; }

private:
    void Skin();
    Ref<Mesh> mesh_;
    Mesh skinned_;
    std::vector<Vector3> pos_, nrm_;
    std::vector<Matrix4> palette_;
    int64_t skinnedFrame_ = -1;
};

}  // namespace Engine

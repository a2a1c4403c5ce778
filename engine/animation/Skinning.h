// CPU skinning: a mesh bound to a skeleton with up to four weighted bones per vertex, the
// skin matrices of a pose, and the skinned vertex positions (what the animation baker
// records frame by frame).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Skeleton.h"

namespace Engine {

class SceneObject;

struct SkinWeight {
    std::array<int, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{1.f, 0.f, 0.f, 0.f};
};

struct SkinnedMesh {
    std::vector<Vector3> vertices;  // rest positions in model space
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<SkinWeight> weights;  // one per vertex
    std::vector<uint32_t> indices;    // triangles
    // Where sub-meshes 1, 2, ... begin in `indices` (empty: one sub-mesh), so a renderer's
    // material list can leave a part undrawn.
    std::vector<size_t> subMeshStarts;
};

// skin[i] = model[i] * inverseBind[i]; both outputs are resized once.
void ComputeSkinMatrices(const Skeleton& skeleton, const Pose& pose, std::vector<Matrix4>& model,
                         std::vector<Matrix4>& skin);
// Weighted sum of the skin matrices per vertex; bone indices out of range count as bone 0.
void SkinVertices(const SkinnedMesh& mesh, const std::vector<Matrix4>& skin,
                  std::vector<Vector3>& positions, std::vector<Vector3>* normals = nullptr);
// Skin matrices from bone objects posed in the scene (SampleClip, an animator's bound
// bones): bones are found by name below `root`, model space is `root`'s space; a bone
// without an object keeps its bind pose.
void ComputeSkinMatricesFromObjects(const Skeleton& skeleton, const SceneObject& root,
                                    std::vector<Matrix4>& skin);
// Scratch buffers for baking many frames without reallocating.
struct BakeScratch {
    Pose pose;
    std::vector<Matrix4> model, skin;
};
// The skinned positions of `mesh` posed by `clip` at `time` seconds.
void BakeFrame(const AnimationClip& clip, const Skeleton& skeleton, const SkinnedMesh& mesh,
               float time, std::vector<Vector3>& positions, BakeScratch& scratch);

}  // namespace Engine

// Meshes: vertex streams (position, normal, two UV channels, colour, skinning weights and
// bone indices) and one index list per sub-mesh. CPU data is the source of truth; GL buffers
// follow on the next draw. A dynamic mesh is rebuilt in place every frame: its vectors keep
// their capacity and its buffers are overwritten, so the steady state allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace Engine {

// Fixed attribute locations shared by every shader.
namespace VertexAttribute {
inline constexpr int Position = 0;
inline constexpr int Normal = 1;
inline constexpr int UV0 = 2;
inline constexpr int UV1 = 3;
inline constexpr int Color = 4;
inline constexpr int BoneWeights = 5;
inline constexpr int BoneIndices = 6;
inline constexpr int InstanceMatrix = 8;  // four columns: 8..11
inline constexpr int InstanceColor = 12;
}  // namespace VertexAttribute

class Mesh : public Object {
public:
    explicit Mesh(std::string name = "mesh");
    ~Mesh() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // Frequently updated: buffers are created for rewriting every frame.
    void MarkDynamic() { dynamic_ = true; }
    bool Dynamic() const { return dynamic_; }

    // Empties every stream and sub-mesh (capacity is kept).
    void Clear();
    void SetVertices(const std::vector<Vector3>& v);
    void SetNormals(const std::vector<Vector3>& n);
    // Channel 0 or 1.
    void SetUVs(int channel, const std::vector<Vector2>& uv);
    void SetColors(const std::vector<Color>& c);
    void SetBoneWeights(const std::vector<Vector4>& weights, const std::vector<Vector4>& indices);
    // Indices of sub-mesh `submesh` (three per triangle); sub-meshes are added as needed.
    // Indices out of range are rejected with a log line and the sub-mesh left empty.
    void SetTriangles(const std::vector<uint32_t>& tris, int submesh = 0);
    void SetSubMeshCount(int n);

    const std::vector<Vector3>& Vertices() const { return positions_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UVs(int channel) const { return channel == 1 ? uv1_ : uv0_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<Vector4>& BoneWeights() const { return boneWeights_; }
    const std::vector<Vector4>& BoneIndices() const { return boneIndices_; }
    const std::vector<uint32_t>& Triangles(int submesh = 0) const;
    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    size_t VertexCount() const { return positions_.size(); }
    size_t TriangleCount() const;

    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& LocalBounds() const { return bounds_; }

    // GL side: binds the vertex array (uploading pending changes); false without GL or data.
    bool Bind();
    // Byte offset and count of a sub-mesh inside the shared index buffer.
    void SubMeshRange(int submesh, size_t& firstIndex, size_t& count) const;

private:
    void Upload();
    std::string name_;
    bool dynamic_ = false;
    bool dirty_ = true;
    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uv0_, uv1_;
    std::vector<Color> colors_;
    std::vector<Vector4> boneWeights_, boneIndices_;
    std::vector<std::vector<uint32_t>> submeshes_;
    std::vector<uint32_t> allIndices_;  // concatenation for upload
    Bounds bounds_;
    unsigned glGeneration_ = 0;
    uint32_t vao_ = 0, ibo_ = 0;
    std::array<uint32_t, 7> vbo_{};
    std::array<size_t, 8> capacity_{};  // bytes allocated per buffer (7 streams + indices)
};

}  // namespace Engine

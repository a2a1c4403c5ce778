// Walkable geometry a navigation mesh is baked from: world-space triangles, passed in or
// collected from a scene's solid static colliders.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Layers.h"

namespace Engine {

class Scene;

struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // An upward-facing rectangle at height y (a floor).
    void AddQuad(const Vector3& min, const Vector3& max);
    // A box of `size` centred at `center`, turned `yawDegrees` about the vertical axis.
    void AddBox(const Vector3& center, const Vector3& size, float yawDegrees = 0.f);
    void AddTransformed(const Matrix4& toWorld, const std::vector<Vector3>& localVertices,
                        const std::vector<uint32_t>& localIndices);
    size_t TriangleCount() const { return indices.size() / 3; }
};

// Triangles of every active, enabled, solid (not trigger) box and mesh collider of the
// scene whose layer is in `mask` and whose object moves under no dynamic body. Objects that
// carry a NavMeshObstacle are left out: the obstacle carves them instead.
NavMeshGeometry CollectSceneGeometry(const Scene& scene, LayerMask mask = LayerMask::Everything());

}  // namespace Engine

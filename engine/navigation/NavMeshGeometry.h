// Geometry a navigation mesh is baked from: world-space triangles, passed in or collected
// from a scene's solid static colliders. Walkable triangles become mesh where their slope
// allows; blocking ones (walls, props) only keep the mesh away.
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
    // Per triangle; a triangle without an entry is walkable.
    std::vector<bool> walkable;
    // Closed boxes: the floor inside them is not walkable (voxels only see their faces).
    struct Solid {
        Vector2 footprint[4];  // x, z
        float minY = 0.f, maxY = 0.f;
    };
    std::vector<Solid> solids;

    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, bool canWalk = true);
    // An upward-facing rectangle at height min.y (a floor).
    void AddQuad(const Vector3& min, const Vector3& max, bool canWalk = true);
    // A box of `size` centred at `center`, turned `yawDegrees` about the vertical axis.
    void AddBox(const Vector3& center, const Vector3& size, float yawDegrees = 0.f,
                bool canWalk = true);
    // The unit cube (-0.5 to 0.5) taken through `toWorld`.
    void AddCube(const Matrix4& toWorld, bool canWalk = true);
    void AddTransformed(const Matrix4& toWorld, const std::vector<Vector3>& localVertices,
                        const std::vector<uint32_t>& localIndices, bool canWalk = true);
    size_t TriangleCount() const { return indices.size() / 3; }
};

// Triangles of every active, enabled, solid (not trigger) box and mesh collider of the
// scene whose object moves under no dynamic body: walkable when its layer is in
// `walkableMask`, blocking otherwise. Objects that carry a NavMeshObstacle are left out with
// everything below them: the obstacle carves them instead.
NavMeshGeometry CollectSceneGeometry(const Scene& scene,
                                     LayerMask walkableMask = LayerMask::Everything());

}  // namespace Engine

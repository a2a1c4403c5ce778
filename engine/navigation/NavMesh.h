// A baked navigation mesh (tiled, so box obstacles can carve it at run time) and the
// queries on it: nearest point, path, raycast along the surface. Queries use every area.
// Points on the mesh sit about one cell height above the ground they were baked from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/navigation/NavMeshGeometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace Engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;  // degrees
    float cellSize = 0.2f;       // horizontal voxel size
    float cellHeight = 0.1f;
    int tileSize = 48;  // cells along a tile's side
    int maxObstacles = 256;
};

struct NavMeshHit {
    Vector3 position{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    bool hit = false;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    float Length() const;
};

using NavObstacleId = uint32_t;  // 0: none

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one baked from `geometry`; on failure (no walkable triangle,
    // unusable settings) logs why and leaves no mesh: every query then reports failure.
    //
    // Baked tiles are cached in memory for the run, keyed by a hash of the geometry and the
    // settings: baking the same map again (a scene loaded a second time) skips voxelising
    // and rebuilds the mesh from the kept tiles. The cache keeps the last few maps.
    bool Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
    // Whether the last Bake took its tiles from the cache; its key.
    bool LastBakeWasCached() const { return lastBakeCached_; }
    uint64_t LastBakeKey() const { return lastBakeKey_; }
    static void ClearBakeCache();
    static size_t BakeCacheSize();

    // The walkable polygons as triangles (world space), for drawing the mesh.
    void Triangles(std::vector<Vector3>& out) const;
    bool IsBuilt() const;
    const NavMeshBuildSettings& Settings() const;
    int PolygonCount() const;

    // Nearest point of the mesh within `maxDistance` of `point`; false when there is none.
    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const;
    // Path from the mesh point nearest `from` to the one nearest `to`. Complete when it
    // reaches `to`'s polygon, partial when it ends as close as the mesh allows; false and
    // Invalid when either end is off the mesh.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    // Walks the surface from `from` towards `to`; true when an edge blocks the way, with the
    // point where it does in `hit` (else `hit` holds `to`'s projection).
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const;

    // Carving box obstacles. The box grows by the agent radius so agents keep clear of it.
    // Changes take effect at the next Update().
    NavObstacleId AddBoxObstacle(const Vector3& center, const Vector3& halfExtents,
                                 float yawDegrees);
    void RemoveObstacle(NavObstacleId id);
    // Applies pending obstacle changes, rebuilding at most `maxTiles` tiles; true when the
    // mesh is up to date afterwards.
    bool Update(int maxTiles = 64);

    // The Detour objects (crowds and benchmarks share them); nullptr before a bake.
    dtNavMesh* DetourMesh() const;
    dtNavMeshQuery* DetourQuery() const;

private:
    std::unique_ptr<struct NavMeshData> data_;
    bool lastBakeCached_ = false;
    uint64_t lastBakeKey_ = 0;
};

}  // namespace Engine

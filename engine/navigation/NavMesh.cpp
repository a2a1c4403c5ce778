/*
 * Answers point, path and ray queries on a baked mesh through Detour and carves box obstacles into
 * it through the tile cache. The queries share one pattern: reject an unbuilt mesh or non-finite
 * input, snap the given points to polygons with Nearest, then let Detour work from those polygons.
 * Obstacle calls only queue requests in the cache; Update applies them and rebuilds the touched
 * tiles, so the queries see a change only after it has run. The state behind all this is data_,
 * which Bake fills and which may exist without a usable query.
 */
#include "engine/navigation/NavMesh.h"

#include <cfloat>
#include <string>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshData.h"

namespace Engine {

namespace {
// Sizes the polygon and corner arrays on the stack. A longer path is cut here and then counts as
// Partial, because its last polygon is not the goal's.
constexpr int kMaxPathPolys = 512;
// Eight boxes touch at most 32 tiles: well inside the tile cache's update queue.
constexpr int kMaxQueuedRequests = 8;
constexpr int kFlushTiles = 256;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Nearest polygon to `p` inside a box of `half`; the point is written to `out`.
dtPolyRef Nearest(const NavMeshData& d, const Vector3& p, const Vector3& half, Vector3& out) {
    // The search can succeed and still find nothing, leaving ref at 0, so status and ref are both
    // tested. `out` is written only on success.
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(d.query->findNearestPoly(&p.x, &half.x, &d.filter, &ref, nearest)) || !ref)
        return 0;
    out = FromDt(nearest);
    return ref;
}

// Ends of a path query: the agent's own reach, a little more in height.
Vector3 EndExtents(const NavMeshBuildSettings& s) {
    // Half sizes of the search box: with the default radius 0.5 and height 2 it reaches 2 units
    // each way on every axis.
    return {s.agentRadius * 4.f, s.agentHeight, s.agentRadius * 4.f};
}
}  // namespace

float NavMeshPath::Length() const {
    float len = 0.f;
    // Starts at the second corner, so an empty or one-corner path has length 0. Corners (0,0,0),
    // (3,0,0), (3,0,4) give 3 + 4 = 7.
    for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

NavMesh::NavMesh() = default;
// Defined here, where NavMeshData is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
NavMesh::~NavMesh() = default;

bool NavMesh::IsBuilt() const {
    // Both tests are needed: Bake creates data_ before it knows whether it will succeed, and a
    // bake that gives up after Free leaves the query null.
    return data_ && data_->query;
}
int NavMesh::PolygonCount() const {
    return data_ ? data_->polygons : 0;
}
dtNavMesh* NavMesh::DetourMesh() const {
    return IsBuilt() ? data_->mesh : nullptr;
}
dtNavMeshQuery* NavMesh::DetourQuery() const {
    return IsBuilt() ? data_->query : nullptr;
}

const NavMeshBuildSettings& NavMesh::Settings() const {
    static const NavMeshBuildSettings defaults;
    return data_ ? data_->settings : defaults;
}

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const {
    hit = {};
    if (!IsBuilt()) return false;
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    // Infinity passes and is capped below.
    if (!Finite(point) || !(maxDistance >= 0.f)) {
        Log::Warning("SamplePosition was given a point or distance that is not a number");
        return false;
    }
    float r = std::min(maxDistance, 1e4f);
    Vector3 nearest;
    if (!Nearest(*data_, point, Vector3(r), nearest)) return false;
    float dist = glm::distance(nearest, point);
    // With a distance of 2, a point 1.5 away on two axes fits the box but lies about 2.12 away, so
    // it is refused.
    if (dist > r) return false;  // inside the box, outside the sphere
    hit.position = nearest;
    hit.distance = dist;
    hit.normal = Vec3::Up;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.corners.clear();
    path.status = NavMeshPathStatus::Invalid;
    if (!IsBuilt()) return false;
    if (!Finite(from) || !Finite(to)) {
        Log::Warning("CalculatePath was given a point that is not a number");
        return false;
    }
    const NavMeshData& d = *data_;
    Vector3 a, b;
    const Vector3 ext = EndExtents(d.settings);
    dtPolyRef sa = Nearest(d, from, ext, a);
    dtPolyRef sb = Nearest(d, to, ext, b);
    if (!sa || !sb) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    // The status is not looked at: a goal that cannot be reached still yields the polygons leading
    // nearest to it, and the last one tells whether sb was reached.
    d.query->findPath(sa, sb, &a.x, &b.x, &d.filter, polys, &npolys, kMaxPathPolys);
    if (npolys == 0) return false;
    Vector3 end = b;
    if (polys[npolys - 1] != sb) {
        // The goal cannot be reached: head for the closest point of the last polygon.
        d.query->closestPointOnPoly(polys[npolys - 1], &b.x, &end.x, nullptr);
    }
    float straight[kMaxPathPolys * 3];
    int ncorners = 0;
    d.query->findStraightPath(&a.x, &end.x, polys, npolys, straight, nullptr, nullptr, &ncorners,
                              kMaxPathPolys);
    path.corners.reserve(static_cast<size_t>(ncorners));  // one allocation at most, reused
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(FromDt(&straight[static_cast<size_t>(i) * 3]));
    path.status =
        polys[npolys - 1] == sb ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
    return !path.corners.empty();
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
    hit = {};
    if (!IsBuilt()) return false;
    if (!Finite(from) || !Finite(to)) {
        Log::Warning("NavMesh Raycast was given a point that is not a number");
        return false;
    }
    const NavMeshData& d = *data_;
    Vector3 start;
    dtPolyRef ref = Nearest(d, from, EndExtents(d.settings), start);
    if (!ref) return false;
    float t = 0.f, normal[3] = {0, 0, 0};
    dtPolyRef visited[kMaxPathPolys];
    int nvisited = 0;
    d.query->raycast(ref, &start.x, &to.x, &d.filter, &t, normal, visited, &nvisited,
                     kMaxPathPolys);
    // t is the fraction of the way from the snapped start, not from `from`. With start x = 0,
    // target x = 8 and t = 0.25 the wall is at x = 2.
    bool blocked = t < 1.f;  // FLT_MAX when the end was reached
    Vector3 at = blocked ? start + (to - start) * t : to;
    if (nvisited > 0) {
        float h = at.y;
        // The straight line ignores the slope of the ground, so the height comes from the last
        // polygon crossed; if that lookup fails, the interpolated height stays.
        if (dtStatusSucceed(d.query->getPolyHeight(visited[nvisited - 1], &at.x, &h))) at.y = h;
    }
    hit.position = at;
    hit.normal = FromDt(normal);
    hit.distance = glm::distance(start, at);
    hit.hit = blocked;
    return blocked;
}

NavObstacleId NavMesh::AddBoxObstacle(const Vector3& center, const Vector3& halfExtents,
                                      float yawDegrees) {
    if (!IsBuilt()) return 0;
    if (!Finite(center) || !Finite(halfExtents) || !std::isfinite(yawDegrees)) {
        Log::Warning("A navigation obstacle was given a position or size that is not a number");
        return 0;
    }
    NavMeshData& d = *data_;
    if (d.queuedRequests >= kMaxQueuedRequests) Update(kFlushTiles);
    const float r = d.settings.agentRadius;
    // Only the horizontal sides grow: half sizes (1, 1, 1) with radius 0.5 become (1.5, 1, 1.5).
    // The absolute value lets negative sizes through as their mirror image.
    Vector3 half = glm::abs(halfExtents) + Vector3(r, 0.f, r);
    dtObstacleRef ref = 0;
    dtStatus st = d.cache->addBoxObstacle(&center.x, &half.x, yawDegrees * Deg2Rad, &ref);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        // Too many requests queued since the last update: apply them and try again.
        Update(kFlushTiles);
        st = d.cache->addBoxObstacle(&center.x, &half.x, yawDegrees * Deg2Rad, &ref);
    }
    if (dtStatusSucceed(st)) ++d.queuedRequests;
    if (dtStatusFailed(st)) {
        Log::Warning("No room for another navigation obstacle (at most " +
                     std::to_string(d.settings.maxObstacles) + ")");
        return 0;
    }
    return ref;
}

void NavMesh::RemoveObstacle(NavObstacleId id) {
    // Id 0 is what a failed AddBoxObstacle returns, so it can be passed here without checking.
    if (!IsBuilt() || id == 0) return;
    if (data_->queuedRequests >= kMaxQueuedRequests) Update(kFlushTiles);
    if (dtStatusDetail(data_->cache->removeObstacle(id), DT_BUFFER_TOO_SMALL)) {
        Update(kFlushTiles);
        data_->cache->removeObstacle(id);
    }
    ++data_->queuedRequests;
}

bool NavMesh::Update(int maxTiles) {
    if (!IsBuilt()) return true;
    bool upToDate = false;
    // Each call takes the queued requests and rebuilds one touched tile.
    for (int i = 0; i <= maxTiles; ++i) {
        data_->cache->update(0.f, data_->mesh, &upToDate);
        data_->queuedRequests = 0;
        // Stops as soon as the cache has no work left; otherwise the remaining tiles wait for the
        // next call and the result is false.
        if (upToDate) break;
    }
    return upToDate;
}

}  // namespace Engine

namespace Engine {

void NavMesh::Triangles(std::vector<Vector3>& out) const {
    out.clear();
    const dtNavMesh* m = data_ ? data_->mesh : nullptr;
    for (int i = 0; m && i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header) continue;
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            // Off-mesh connections are stored as polygons too but have no surface to draw.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            // Polygons are convex: a fan covers them.
            for (int k = 2; k < poly.vertCount; ++k)
                for (int v : {0, k - 1, k}) out.push_back(FromDt(&t->verts[poly.verts[v] * 3]));
        }
    }
}

}  // namespace Engine

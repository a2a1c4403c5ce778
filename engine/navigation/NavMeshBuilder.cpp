// Baking: Recast voxelises the walkable triangles tile by tile into height-field layers,
// which the tile cache keeps so that obstacles can be stamped into them later and the
// affected tiles rebuilt.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshData.h"

namespace Engine {

// Stores layers as they are, spending memory to save time when an obstacle makes the tile cache
// unpack a tile again. The size is checked before the copy, so a short buffer fails without being
// written to.
dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                         unsigned char* compressed, const int maxCompressedSize,
                                         int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

// The mirror of compress: the stored size is also the unpacked size, so the same check and copy
// are enough.
dtStatus PassThroughCompressor::decompress(const unsigned char* compressed,
                                           const int compressedSize, unsigned char* buffer,
                                           const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// The tile cache calls this for each tile it builds, at bake time and again after obstacles
// change, so rebuilt tiles get their flags as well. The query filter includes only kWalkFlag; a
// polygon without it would be passed over by the queries.
void FlagPolygons::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                           unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = kGroundArea;
        polyFlags[i] = kWalkFlag;
    }
}

// The query goes first because it points into the mesh. Detour's free functions accept null, so
// this also works on a bake that stopped halfway, and clearing the pointers makes a second call
// harmless.
void NavMeshData::Free() {
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(cache);
    dtFreeNavMesh(mesh);
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    polygons = 0;
}

void NavMeshData::CountPolygons() {
    polygons = 0;
    const dtNavMesh* m = mesh;
    for (int i = 0; m && i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // getMaxTiles counts slots, not tiles in use; an empty slot has no header.
        if (t && t->header) polygons += t->header->polyCount;
    }
}

namespace {
struct Grid {
    float bmin[3], bmax[3];
    int tilesX = 0, tilesZ = 0;
};

// Rejects what cannot be baked, then clamps in place what can be brought into range. A slope of
// 120 becomes 89 and a tile size of 300 becomes 240, and the bake, its cache key and Settings()
// all see the clamped values.
bool Sane(NavMeshBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    if (!positive(s.agentRadius) || !positive(s.agentHeight) || !positive(s.cellSize) ||
        !positive(s.cellHeight) || !std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0.f ||
        !std::isfinite(s.agentMaxSlope) || s.tileSize < 8) {
        Log::Error(
            "Navigation mesh settings are not usable (radius, height, cell sizes must be "
            "positive, tile size at least 8); nothing was baked");
        return false;
    }
    s.agentMaxSlope = std::clamp(s.agentMaxSlope, 0.f, 89.f);
    s.tileSize = std::min(s.tileSize, 240);  // a layer is at most 255 cells wide with borders
    return true;
}

using TileBlobs = std::vector<std::vector<unsigned char>>;

// Baked tile layers of recent maps, newest last.
struct BakeCache {
    static constexpr size_t kMaps = 8;
    std::vector<std::pair<uint64_t, std::shared_ptr<const TileBlobs>>> maps;
    std::mutex lock;
};
BakeCache& Cache() {
    static BakeCache c;
    return c;
}

// FNV-1a over everything that decides the tiles.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Mix(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // The length goes in before the data, so that moving an element from the end of one list to
    // the start of the next changes the hash. The raw bytes are hashed, so T must have no padding.
    template <class T>
    void MixAll(const std::vector<T>& v) {
        size_t n = v.size();
        Mix(&n, sizeof n);
        if (n) Mix(v.data(), n * sizeof(T));
    }
};

// Anything new that changes the tiles must be mixed in here, or a bake would be answered with
// tiles made under other conditions. Solids are hashed field by field to keep struct padding out
// of the key.
uint64_t BakeKey(const NavMeshBuildSettings& s, const std::vector<float>& verts,
                 const std::vector<int>& tris, const std::vector<unsigned char>& canWalk,
                 const std::vector<NavMeshGeometry::Solid>& solids) {
    Hasher h;
    const float fs[] = {s.agentRadius,   s.agentHeight, s.agentMaxClimb,
                        s.agentMaxSlope, s.cellSize,    s.cellHeight};
    const int is[] = {s.tileSize, s.maxObstacles};
    h.Mix(fs, sizeof fs);
    h.Mix(is, sizeof is);
    h.MixAll(verts);
    h.MixAll(tris);
    h.MixAll(canWalk);
    size_t n = solids.size();
    h.Mix(&n, sizeof n);
    for (const auto& sol : solids) {
        for (const Vector2& p : sol.footprint) h.Mix(&p, sizeof p);
        h.Mix(&sol.minY, sizeof sol.minY);
        h.Mix(&sol.maxY, sizeof sol.maxY);
    }
    return h.h;
}

// Returns shared ownership, so the blobs stay alive for the caller even if Keep or ClearBakeCache
// drops the entry after the lock is released.
std::shared_ptr<const TileBlobs> Cached(uint64_t key) {
    BakeCache& c = Cache();
    std::lock_guard guard(c.lock);
    for (auto& [k, blobs] : c.maps)
        if (k == key) return blobs;
    return nullptr;
}

void Keep(uint64_t key, TileBlobs blobs) {
    BakeCache& c = Cache();
    std::lock_guard guard(c.lock);
    // When full, the entry added first goes: a ninth map pushes out the first. A hit in Cached
    // does not move an entry, so age counts from baking, not from last use.
    if (c.maps.size() >= BakeCache::kMaps) c.maps.erase(c.maps.begin());
    c.maps.emplace_back(key, std::make_shared<const TileBlobs>(std::move(blobs)));
}

// Builds the height-field layers of one tile and hands them to the tile cache.
int RasterizeTile(NavMeshData& d, const rcConfig& base, const Grid& grid, int tx, int tz,
                  const std::vector<float>& verts, const std::vector<int>& tris,
                  const std::vector<unsigned char>& canWalk,
                  const std::vector<NavMeshGeometry::Solid>& solids, TileBlobs& record) {
    // Returns the number of layers added, 0 when no triangle reaches the tile, or -1 on failure.
    // Each layer is also copied into `record` for the bake cache.
    rcContext ctx(false);
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The box is the tile plus a border on each side, so erosion and ledge tests near the tile's
    // edge see the neighbouring ground. With 48 cells of 0.2 a tile spans 9.6 units, and a border
    // of 6 cells adds 1.2 on either side.
    cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = grid.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

    // Only the triangles whose footprint reaches this tile.
    std::vector<int> local;
    std::vector<unsigned char> localWalk;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // Starts inside out so that the first corner sets all four limits.
        float mnx = 1e30f, mxx = -1e30f, mnz = 1e30f, mxz = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &verts[static_cast<size_t>(tris[t + k]) * 3];
            mnx = std::min(mnx, v[0]), mxx = std::max(mxx, v[0]);
            mnz = std::min(mnz, v[2]), mxz = std::max(mxz, v[2]);
        }
        // Touching counts as reaching, and a triangle that spans several tiles is taken by each of
        // them.
        if (mxx < cfg.bmin[0] || mnx > cfg.bmax[0] || mxz < cfg.bmin[2] || mnz > cfg.bmax[2])
            continue;
        local.insert(local.end(), {tris[t], tris[t + 1], tris[t + 2]});
        // localWalk holds one entry per triangle while `local` holds three indices, hence the
        // division by 3.
        localWalk.push_back(canWalk[t / 3]);
    }
    if (local.empty()) return 0;
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(local.size() / 3);

    // Frees the Recast objects on each of the early returns below.
    struct Owned {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
        ~Owned() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightfieldLayerSet(layers);
        }
    } o;
    if (!rcCreateHeightfield(&ctx, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return -1;
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    // Marks triangles by slope alone, which is why the blocking ones are reset afterwards and
    // before rasterizing writes the areas into the spans.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, local.data(), ntris,
                            areas.data());
    // Blocking triangles stay solid in the voxels but are never walked on.
    for (int i = 0; i < ntris; ++i)
        if (!localWalk[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, local.data(), areas.data(), ntris,
                              *o.solid, cfg.walkableClimb))
        return -1;
    // The order matters: the first filter makes low steps walkable again, and the next two then
    // remove ledges and places without headroom, including any the first one let in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf))
        return -1;
    // Floors closed inside a box are not ground: clear them, but not the box's top.
    for (auto& solid : solids) {
        float poly[12];
        for (int k = 0; k < 4; ++k) {
            poly[static_cast<size_t>(k) * 3] = solid.footprint[k].x;
            poly[k * 3 + 1] = solid.minY;
            poly[k * 3 + 2] = solid.footprint[k].y;
        }
        // Reaches one climb and one cell below the base to catch the floor the box stands on, and
        // stops two cells short of the top. For a box from 0 to 1 with cell height 0.1 and a climb
        // of 4 cells the range is -0.5 to 0.8.
        float low = solid.minY - static_cast<float>(cfg.walkableClimb) * cfg.ch - cfg.ch;
        float high = solid.maxY - 2.f * cfg.ch;
        // A box too thin for that range is skipped.
        if (high > low) rcMarkConvexPolyArea(&ctx, poly, 4, low, high, RC_NULL_AREA, *o.chf);
    }
    // Runs after the boxes are cleared, so the walkable area also draws back from their sides by
    // the agent radius.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf)) return -1;
    if (!rcBuildHeightfieldLayers(&ctx, *o.chf, cfg.borderSize, cfg.walkableHeight, *o.layers))
        return -1;

    int added = 0;
    for (int i = 0; i < o.layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = o.layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's tile grid lies in the ground plane, so its y is the world's z; the same holds
        // for miny, maxy and height below.
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
        std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&d.compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &size)))
            return -1;
        // Copied before addTile, since the cache owns `data` once it accepts it.
        record.emplace_back(data, data + size);
        if (dtStatusFailed(d.cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // A refused tile still belongs to this function; DT_COMPRESSEDTILE_FREE_DATA passes
            // ownership only on success.
            dtFree(data);
            return -1;
        }
        ++added;
    }
    return added;
}
}  // namespace

void NavMesh::ClearBakeCache() {
    BakeCache& c = Cache();
    std::lock_guard guard(c.lock);
    c.maps.clear();
}

size_t NavMesh::BakeCacheSize() {
    BakeCache& c = Cache();
    std::lock_guard guard(c.lock);
    return c.maps.size();
}

bool NavMesh::Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& in) {
    // The previous mesh is given up before the new input is checked, so a failed bake leaves no
    // mesh rather than the old one.
    data_ = std::make_unique<NavMeshData>();
    NavMeshData& d = *data_;
    d.settings = in;
    if (!Sane(d.settings)) return false;
    const NavMeshBuildSettings& s = d.settings;

    // Finite triangles only; a bad vertex drops its triangle, not the bake.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> canWalk;
    verts.reserve(geometry.vertices.size() * 3);
    // Copies all vertices, even bad ones, so the triangle indices stay valid without renumbering.
    for (auto& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            uint32_t idx = geometry.indices[i + k];
            // The index is checked first, and the short circuit keeps an index past the end from
            // being used to read a vertex.
            ok = ok && idx < geometry.vertices.size() && std::isfinite(geometry.vertices[idx].x) &&
                 std::isfinite(geometry.vertices[idx].y) && std::isfinite(geometry.vertices[idx].z);
        }
        if (!ok) {
            ++dropped;
            continue;
        }
        for (int k = 0; k < 3; ++k) tris.push_back(static_cast<int>(geometry.indices[i + k]));
        size_t t = i / 3;
        // `walkable` is indexed by source triangle, canWalk by kept triangle: if triangle 1 is
        // dropped, the flag of source triangle 2 lands in canWalk[1]. Triangles beyond the end of
        // `walkable` count as walkable.
        canWalk.push_back(t >= geometry.walkable.size() || geometry.walkable[t]);
    }
    if (dropped)
        Log::Warning("Navigation mesh bake skipped " + std::to_string(dropped) +
                     " triangle(s) with bad vertices or indices");
    if (tris.empty()) {
        Log::Error("Navigation mesh bake found no walkable triangle; there is no navigation mesh");
        d.Free();
        return false;
    }

    Grid grid;
    std::fill(grid.bmin, grid.bmin + 3, 1e30f);
    std::fill(grid.bmax, grid.bmax + 3, -1e30f);
    // Walks the kept triangles rather than the vertex list, so bad or unused vertices cannot
    // stretch the bounds.
    for (int t : tris)
        for (int k = 0; k < 3; ++k) {
            grid.bmin[k] = std::min(grid.bmin[k], verts[static_cast<size_t>(t) * 3 + k]);
            grid.bmax[k] = std::max(grid.bmax[k], verts[static_cast<size_t>(t) * 3 + k]);
        }
    grid.bmax[1] += s.agentHeight;  // room above the highest floor
    int gw = 0, gh = 0;
    rcCalcGridSize(grid.bmin, grid.bmax, s.cellSize, &gw, &gh);
    // Rounds up so that a partly filled tile still counts: 100 cells at 48 per tile need 3 tiles.
    grid.tilesX = (gw + s.tileSize - 1) / s.tileSize;
    grid.tilesZ = (gh + s.tileSize - 1) / s.tileSize;
    if (static_cast<long>(grid.tilesX) * grid.tilesZ > 16384) {
        Log::Error(
            "Navigation mesh bake: the area needs more than 16384 tiles; raise the cell or "
            "tile size");
        d.Free();
        return false;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxels never allow more than the
    // agent can do. The defaults give 20 cells of height, 4 of climb and a radius of 3, since 0.5
    // / 0.2 is 2.5.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Must cover the radius that erosion eats away, plus a margin. With a radius of 3 cells the
    // border is 6, and the height field is 48 + 12 = 60 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;

    constexpr int kLayersPerTile = 4;
    dtTileCacheParams tcp{};
    std::memcpy(tcp.orig, grid.bmin, sizeof(tcp.orig));
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    // Reserves room for several floors above each other in one tile column.
    tcp.maxTiles = grid.tilesX * grid.tilesZ * kLayersPerTile;
    tcp.maxObstacles = std::max(1, s.maxObstacles);
    d.cache = dtAllocTileCache();
    // The tile cache keeps pointers to the allocator, compressor and mesh process, so these are
    // members of NavMeshData and must live as long as the cache.
    if (!d.cache || dtStatusFailed(d.cache->init(&tcp, &d.alloc, &d.compressor, &d.meshProcess))) {
        Log::Error("Navigation mesh bake: the tile cache could not be set up");
        d.Free();
        return false;
    }

    // 32-bit polygon references: tile bits and polygon bits share 22 bits.
    int tileBits =
        std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tcp.maxTiles)))), 14);
    // Origin and tile size must match those of the tile cache, or tiles built from it would land
    // in the wrong place.
    dtNavMeshParams np{};
    std::memcpy(np.orig, grid.bmin, sizeof(np.orig));
    np.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    np.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    np.maxTiles = 1 << tileBits;
    // More tiles leave fewer polygons for each. A 10 by 10 grid has 400 layer slots, rounded up to
    // 512: 9 tile bits, leaving 13 bits or 8192 polygons per tile.
    np.maxPolys = 1 << (22 - tileBits);
    d.mesh = dtAllocNavMesh();
    if (!d.mesh || dtStatusFailed(d.mesh->init(&np))) {
        Log::Error("Navigation mesh bake: the mesh could not be set up");
        d.Free();
        return false;
    }

    // Taken after the settings are clamped and bad triangles dropped, so inputs that differ only
    // in what was clamped share a key.
    const uint64_t key = BakeKey(s, verts, tris, canWalk, geometry.solids);
    lastBakeKey_ = key;
    lastBakeCached_ = false;
    if (auto kept = Cached(key)) {
        for (const auto& blob : *kept) {
            // The tile cache takes ownership of what it is given and frees it with dtFree, so it
            // gets its own copy and the kept blobs stay untouched for later bakes.
            auto* copy =
                static_cast<unsigned char*>(dtAlloc(static_cast<int>(blob.size()), DT_ALLOC_PERM));
            if (!copy) break;
            std::memcpy(copy, blob.data(), blob.size());
            if (dtStatusFailed(d.cache->addTile(copy, static_cast<int>(blob.size()),
                                                DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                dtFree(copy);
                Log::Error("Navigation mesh bake: a cached tile does not fit; baking afresh");
                d.Free();
                ClearBakeCache();
                // The emptied cache sends the second call down the rasterizing branch, which keeps
                // this from repeating.
                return Bake(geometry, in);
            }
        }
        lastBakeCached_ = true;
    } else {
        TileBlobs record;
        for (int tz = 0; tz < grid.tilesZ; ++tz)
            for (int tx = 0; tx < grid.tilesX; ++tx)
                if (RasterizeTile(d, cfg, grid, tx, tz, verts, tris, canWalk, geometry.solids,
                                  record) < 0) {
                    Log::Error("Navigation mesh bake failed at tile " + std::to_string(tx) + "," +
                               std::to_string(tz));
                    d.Free();
                    return false;
                }
        // Reached only when all tiles succeeded, so a bake that failed midway is not kept.
        Keep(key, std::move(record));
    }
    // Both branches have only filled the tile cache with layers; this turns them into Detour
    // polygons, running FlagPolygons on each tile.
    for (int tz = 0; tz < grid.tilesZ; ++tz)
        for (int tx = 0; tx < grid.tilesX; ++tx) d.cache->buildNavMeshTilesAt(tx, tz, d.mesh);

    d.CountPolygons();
    // Triangles may exist and still leave nothing to stand on, for example when all are too steep
    // or erosion removes the rest.
    if (d.polygons == 0) {
        Log::Error("Navigation mesh bake found no walkable triangle; there is no navigation mesh");
        d.Free();
        return false;
    }
    d.query = dtAllocNavMeshQuery();
    // 4096 is the number of search nodes and bounds how far a path search can spread. The query is
    // made last because IsBuilt takes its presence as the sign of a finished bake.
    if (!d.query || dtStatusFailed(d.query->init(d.mesh, 4096))) {
        Log::Error("Navigation mesh bake: the query could not be set up");
        d.Free();
        return false;
    }
    // Must name the flag that FlagPolygons sets, since a polygon sharing no flag with the filter
    // is ignored.
    d.filter.setIncludeFlags(kWalkFlag);
    d.filter.setExcludeFlags(0);
    return true;
}

}  // namespace Engine

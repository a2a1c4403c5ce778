// Backend side of NavMesh (Recast, Detour, DetourTileCache); module sources only.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/navigation/NavMesh.h"

namespace Engine {

// Polygon flag of walkable ground; the default query filter includes it.
constexpr unsigned short kWalkFlag = 1;
constexpr unsigned char kGroundArea = 0;

// Tiles are kept uncompressed: the maps are small and a copy is the cheapest codec.
struct PassThroughCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

// Without flags every polygon would be filtered out of every query.
struct FlagPolygons : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;
};

struct NavMeshData {
    NavMeshBuildSettings settings;
    PassThroughCompressor compressor;
    FlagPolygons meshProcess;
    dtTileCacheAlloc alloc;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
    // Obstacle requests since the last update. The tile cache queues at most 64 touched
    // tiles per update and silently drops the rest, so requests are flushed in small batches.
    int queuedRequests = 0;

    NavMeshData() = default;
    ~NavMeshData() { Free(); }
    void Free();
    void CountPolygons();
};

inline Vector3 FromDt(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace Engine

// What every draw of a frame shares: the camera's matrices, the output size, the light and
// the blob shadows gathered from the visible renderers, bound to a program's engine uniforms
// and its material properties (block, then material, then globals, then shader defaults).
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace Engine {

class Material;
class PropertySet;
class ShaderProgram;
class Texture;

struct FrameStats {
    int drawCalls = 0;
    int instancedDrawCalls = 0;
    int64_t triangles = 0;
    int visibleRenderers = 0;
    int cameras = 0;
    double cpuMs = 0.0;   // CPU time of the render phase
    double gpuMs = -1.0;  // GPU time of an earlier frame; -1 when the driver cannot tell
};

struct Lighting {
    Vector3 direction = Normalized(Vector3(0.4f, -1.f, 0.3f));  // the way the light travels
    Color color{1.f, 0.97f, 0.9f, 1.f};
    Color ambient{0.35f, 0.38f, 0.45f, 1.f};
    float blobShadowStrength = 0.55f;
};

struct FrameUniforms {
    static constexpr int MaxBlobs = 16;
    // Screen tiles listing the blobs that can shade them: two 16-bit masks per word.
    static constexpr int MaxBlobTiles = 1024;

    Matrix4 view{1.f}, proj{1.f}, viewProj{1.f};
    Vector3 cameraPos{0.f};
    int targetW = 1, targetH = 1;
    // Soft contact shadows: (x, ground y, z, radius) of the first shadow casters in view.
    Vector4 blobs[MaxBlobs];
    int blobCount = 0;
    // Per screen tile of 2^blobTileShift pixels (row-major, blobTilesX per row), the blobs
    // whose reach covers some pixel of it. blobTileShift 0: no tiles, every blob everywhere.
    uint32_t blobTiles[MaxBlobTiles / 2] = {};
    int blobTileShift = 0;
    int blobTilesX = 0;
    int blobTileWords = 0;   // words of blobTiles in use
    uint64_t blobStamp = 0;  // changes whenever blobs or tiles change
    const Lighting* light = nullptr;
    const PropertySet* globals = nullptr;
    Texture* fallbackTexture = nullptr;  // what an unset sampler reads

    void ResetCamera() {
        view = proj = viewProj = Matrix4(1.f);
        blobCount = 0;
        blobTileShift = 0;
        ++blobStamp;
    }
    void AddBlob(const Vector4& b) {
        if (blobCount < MaxBlobs) blobs[blobCount++] = b;
        ++blobStamp;
    }
    // Lists the blobs per tile of a target `targetW` x `targetH` pixels drawn through the
    // viewport (x, y, w, h) with `viewProj` (the blobs already gathered).
    void BuildBlobTiles(int x, int y, int w, int h, int targetW, int targetH);
};

// How far a blob (x, ground y, z, radius) can shade: the lit shaders' falloff is zero at
// or beyond this horizontal distance, or a height outside (y - HeightBelow, y + HeightAbove).
struct BlobReach {
    static constexpr float RadiusScale = 1.15f;  // r = radius * 1.15 + drop * 0.25, drop < 3
    static constexpr float RadiusGrowth = 0.75f;
    static constexpr float HeightAbove = 0.05f;
    static constexpr float HeightBelow = 2.95f;
};

// Sets the program's uniforms for one draw (the program must be in use).
void BindUniforms(const ShaderProgram& program, const Material& material, const PropertySet* block,
                  const Matrix4* model, const FrameUniforms& frame);

}  // namespace Engine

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

    Matrix4 view{1.f}, proj{1.f}, viewProj{1.f};
    Vector3 cameraPos{0.f};
    int targetW = 1, targetH = 1;
    // Soft contact shadows: (x, ground y, z, radius) of the first shadow casters in view.
    Vector4 blobs[MaxBlobs];
    int blobCount = 0;
    const Lighting* light = nullptr;
    const PropertySet* globals = nullptr;
    Texture* fallbackTexture = nullptr;  // what an unset sampler reads

    void ResetCamera() {
        view = proj = viewProj = Matrix4(1.f);
        blobCount = 0;
    }
    void AddBlob(const Vector4& b) {
        if (blobCount < MaxBlobs) blobs[blobCount++] = b;
    }
};

// Sets the program's uniforms for one draw (the program must be in use).
void BindUniforms(const ShaderProgram& program, const Material& material, const PropertySet* block,
                  const Matrix4* model, const FrameUniforms& frame);

}  // namespace Engine

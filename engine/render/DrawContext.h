// The GL end of drawing: one mesh (or a run of instances of it) through every pass of a
// shader, with the frame's uniforms, the render-state cache and the frame's counters. On the
// null backend it only counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/FrameUniforms.h"
#include "engine/render/RenderState.h"

namespace Engine {

class Material;
class Mesh;
class PropertySet;
class Shader;

class DrawContext {
public:
    FrameUniforms uniforms;
    FrameStats* stats = nullptr;
    GlStateCache state;

    // Constant attributes and winding, once per context.
    void PrepareGpu();
    // Every pass of `shader` (pass >= 0: that pass only); `instances` > 1 reads the model
    // matrices last given to UploadInstances.
    void Draw(Shader& shader, Material& material, Mesh& mesh, int submesh, const PropertySet* block,
              const Matrix4* model, int instances, int pass = -1);
    // Model matrices (16 floats each) of the next instanced draw.
    void UploadInstances(const float* matrices, size_t count);
    void Release();

private:
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    bool gpuReady_ = false;
};

}  // namespace Engine

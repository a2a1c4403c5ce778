// What one camera draws: the enabled renderers on its layers inside its view volume, one
// item per material, sorted (opaque by shader, material and mesh to make runs; transparent
// back to front) and submitted with runs of one material and mesh drawn as one instanced
// call. Its storage is kept from frame to frame, so a steady scene allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Frustum.h"

namespace Engine {

class Camera;
class DrawContext;
class Material;
class Mesh;
class Renderer;
class Shader;
struct FrameStats;
struct FrameUniforms;

class DrawQueue {
public:
    // Culls for `camera` (matrices already in `uniforms`), marks what is seen visible in
    // `frame`, and gathers blob shadows of the shadow casters in view.
    void Gather(const Camera& camera, int64_t frame, FrameUniforms& uniforms, FrameStats& stats);
    void Sort();
    void Submit(DrawContext& context, bool instancing);
    size_t Size() const { return items_.size(); }

private:
    struct Item {
        Renderer* renderer;
        Material* material;
        Shader* shader;
        Mesh* mesh;
        int submesh;
        int queue;
        int order;
        float depth;
    };
    std::vector<Item> items_;
    std::vector<float> instances_;  // 16 floats per instance
    std::string replacementValue_;
};

}  // namespace Engine

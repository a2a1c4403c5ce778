// Screen-space textured quads for the UI and 2D overlays: positions in output pixels from
// the bottom-left corner, a colour per vertex, a texture and optionally a material per quad
// (default: the UI shader), and a scissor rectangle. Quads draw in the order added; runs
// with the same texture, material and scissor go out as one draw call.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Properties.h"

namespace Engine {

class Material;
class Texture;

struct QuadVertex {
    Vector2 position;
    Vector2 uv;
    Color color = Color::White();
    float depth = 0.f;  // normalised device depth (-1 near .. 1 far); used by depth-tested UI
};

class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();

    // Starts collecting (forgets the previous frame's quads).
    void Begin();
    // Clip following quads to `r` (pixels, bottom-left origin); nullopt: no clipping.
    void SetScissor(std::optional<Rect> r);
    // Corners bottom-left, top-left, top-right, bottom-right. nullptr texture: white.
    void AddQuad(const QuadVertex (&v)[4], Texture* texture, Material* material = nullptr);
    // Axis-aligned rectangle with a UV rectangle (u, v, width, height in 0..1).
    void AddRect(const Rect& r, const Color& c, Texture* texture = nullptr,
                 const Rect& uv = {0.f, 0.f, 1.f, 1.f}, Material* material = nullptr);
    // Draws everything collected onto the output that is bound now.
    void End();
    // Draws what the last End() drew again, without collecting or uploading anything (the
    // quads and their textures must be unchanged since).
    void Redraw();

    size_t QuadCount() const { return quadCount_; }
    // Draw calls End() issued last time.
    int LastDrawCalls() const { return lastDraws_; }

private:
    struct Run {
        Texture* texture;
        Material* material;
        std::optional<Rect> scissor;
        size_t firstQuad;
        size_t quads;
    };
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<Material> defaultMaterial_;
    std::vector<Vector3> positions_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    std::vector<Run> runs_;
    std::optional<Rect> scissor_;
    MaterialPropertyBlock block_;
    size_t quadCount_ = 0;
    int lastDraws_ = 0;
};

}  // namespace Engine

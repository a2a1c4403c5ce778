// Shared UI value types: textures by id, sprites, UI shaders, the camera seen by canvases,
// and the vertex stream a canvas produces for the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine::UI {

// 0 is the renderer's white texture. Glyph atlas pages use ids from AtlasTexture().
using TextureId = uint64_t;
inline constexpr TextureId kWhiteTexture = 0;
inline constexpr TextureId kAtlasTextureBase = 1ull << 62;
inline TextureId AtlasTexture(int page) {
    return kAtlasTextureBase + static_cast<TextureId>(page);
}
inline bool IsAtlasTexture(TextureId t) {
    return t >= kAtlasTextureBase;
}

// How a quad is shaded. Text samples the atlas' coverage as alpha; the greyscale kinds draw
// luminance only (the "unavailable" look).
enum class UIShader : uint8_t { Default, Text, Grayscale, TextGrayscale };

// A region of a texture with its size in pixels and a nine-slice border (left, bottom,
// right, top, in pixels).
struct Sprite {
    std::string name;
    TextureId texture = kWhiteTexture;
    Rect uv{0.f, 0.f, 1.f, 1.f};
    Vector2 size{100.f, 100.f};
    Vector4 border{0.f};
};

// Inline images for rich text's <sprite=N>.
struct SpriteSheet {
    std::vector<Sprite> sprites;
};

// A material a graphic can be swapped to: greyscale or not, and a colour multiplied into
// the graphic's own (a name label's player material, say).
struct UIMaterial {
    std::string name;
    UIShader shader = UIShader::Default;
    Color color = Color::White();
};

// The camera a canvas renders through (screen space with camera) or is seen by
// (world space). Screen points are pixels with the origin at the bottom-left.
class ScreenCamera {
public:
    virtual ~ScreenCamera() = default;
    // x, y in pixels; z the distance in front of the camera (negative behind it).
    virtual Vector3 WorldToScreenPoint(const Vector3& world) const = 0;
    virtual Vector3 ScreenToWorldPoint(const Vector2& screen, float distance) const = 0;
    virtual void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& dir) const = 0;
    virtual Quaternion Rotation() const = 0;
    virtual Vector2 PixelSize() const = 0;
    // Column-major view-projection for drawing world-placed canvases.
    virtual Matrix4 ViewProjection() const = 0;
};

struct UIVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

struct UIDrawBatch {
    TextureId texture = kWhiteTexture;
    UIShader shader = UIShader::Default;
    uint32_t firstIndex = 0, indexCount = 0;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawBatch> batches;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace Engine::UI

// Small 2D distance-field helpers for textures painted in code (icons, panels, badges):
// signed distances in pixels (negative inside), coverage for a one-pixel soft edge, and
// "over" compositing.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace Engine::Paint2D {

inline float RoundedBox(Vector2 p, Vector2 centre, Vector2 half, float r) {
    Vector2 q = glm::abs(p - centre) - half + Vector2(r);
    return glm::length(glm::max(q, Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
inline float Circle(Vector2 p, Vector2 centre, float r) {
    return glm::length(p - centre) - r;
}
inline float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}
// Convex polygon, corners in either winding.
inline float Convex(Vector2 p, std::initializer_list<Vector2> pts) {
    const Vector2* v = pts.begin();
    size_t n = pts.size();
    float area = 0.f;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = v[i], b = v[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float outward = area >= 0.f ? 1.f : -1.f;
    float d = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = v[i], b = v[(i + 1) % n];
        Vector2 e = glm::normalize(b - a);
        d = std::max(d, glm::dot(p - a, Vector2(e.y, -e.x) * outward));
    }
    return d;
}
inline float Cover(float d) {
    return std::clamp(0.5f - d, 0.f, 1.f);
}
// Paints `c` over what is there, by coverage.
inline void Over(Color& dst, Color c, float cover) {
    float a = c.a * cover;
    float out = a + dst.a * (1.f - a);
    if (out <= 0.f) {
        dst = Color::Clear();
        return;
    }
    auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1.f - a)) / out; };
    dst = Color(mix(c.r, dst.r), mix(c.g, dst.g), mix(c.b, dst.b), out);
}

// A texture of w x h painted pixel by pixel from a clear start; `paint` gets each pixel's
// centre. Rows run bottom to top, so y grows upwards in every painter.
using Painter = std::function<void(Vector2, Color&)>;
inline std::unique_ptr<Texture> PaintTexture(int w, int h, const char* name, const Painter& paint) {
    auto t = std::make_unique<Texture>(w, h, TextureFormat::RGBA8, name);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = Color::Clear();
            paint(Vector2(x + 0.5f, y + 0.5f), c);
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

}  // namespace Engine::Paint2D

// Round props: spheres, cylinders, discs, tori and pointed cones. Every shape is a grid of
// rings; each triangle's winding is fixed against its outward direction, so the faces are
// front-facing from outside whatever order the grid gives.
#include <cmath>

#include "engine/render/Procedural.h"

namespace Engine::Procedural {

namespace {
constexpr float TwoPi = 6.28318530718f;

// Collects one shape: v, n and uv grow in step through Vert, and t holds indices into them, so
// vertices must exist before Tri or Strip reads them.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;

    uint32_t Vert(const Vector3& p, const Vector3& normal, const Vector2& tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // A front face is one whose (b - a) x (c - a) points along `outward`.
    void Tri(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
        // Only the sign counts, so `outward` need not have unit length. For an upward face with
        // corners (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0), the dot product is
        // negative, and b and c trade places.
        Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(face, outward) < 0.f) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Quads between two rows of `count + 1` vertices each, starting at `r0` and `r1`.
    void Strip(uint32_t r0, uint32_t r1, int count, const Vector3& centre) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
            // The quad's middle seen from `centre` serves as the outward direction, which holds
            // for shapes that bulge away from that point; the torus does its own test.
            Vector3 mid = (v[r0 + i] + v[r0 + i + 1] + v[r1 + i] + v[r1 + i + 1]) * 0.25f;
            Vector3 out = mid - centre;
            Tri(r0 + i, r1 + i, r1 + i + 1, out);
            Tri(r0 + i, r1 + i + 1, r0 + i + 1, out);
        }
    }
    // A flat ring of `count` segments at height y facing `normal` (a disc when inner is 0).
    void Cap(float y, float radius, int count, const Vector3& normal) {
        // Caps get vertices of their own, because the side's normals at the same positions point
        // elsewhere.
        uint32_t centre = Vert({0, y, 0}, normal, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(v.size());
        // The last rim vertex repeats the first, so the triangles can use i + 1 without wrapping
        // round.
        for (int i = 0; i <= count; ++i) {
            float a = TwoPi * static_cast<float>(i) / static_cast<float>(count);
            Vert({std::cos(a) * radius, y, std::sin(a) * radius}, normal,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The shading normal doubles as the winding direction, which is how one loop serves upward
        // and downward caps.
        for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
            Tri(centre, first + i, first + i + 1, normal);
    }
    std::unique_ptr<Mesh> Make(const char* name) {
        auto m = std::make_unique<Mesh>(name);
        m->SetVertices(v);
        m->SetNormals(n);
        m->SetUVs(0, uv);
        m->SetTriangles(t);
        return m;
    }
};
}  // namespace

std::unique_ptr<Mesh> Sphere(float radius, int segments) {
    segments = std::max(segments, 4);
    // With 16 segments there are 8 rings, so 9 rows of 17 vertices. The first and last rows each
    // shrink to a pole but keep separate vertices, as their u differs.
    const int rings = std::max(segments / 2, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int i = 0; i <= segments; ++i) {
            float a = TwoPi * static_cast<float>(i) / static_cast<float>(segments);
            Vector3 dir{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
            b.Vert(dir * radius, dir,
                   {static_cast<float>(i) / segments, 1.f - static_cast<float>(r) / rings});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        b.Strip(r * row, (r + 1) * row, segments, Vector3(0.f));
    return b.Make("sphere");
}

std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    // Bottom row first, then top: the second row starts at segments + 1, the offset Strip is given
    // below.
    for (float y : {-h, h})
        for (int i = 0; i <= segments; ++i) {
            float a = TwoPi * static_cast<float>(i) / static_cast<float>(segments);
            Vector3 dir{std::cos(a), 0.f, std::sin(a)};
            b.Vert(dir * radius + Vector3(0, y, 0), dir,
                   {static_cast<float>(i) / segments, y > 0 ? 1.f : 0.f});
        }
    // Each quad's middle lies at height 0, so its direction from the origin is purely horizontal.
    b.Strip(0, static_cast<uint32_t>(segments + 1), segments, Vector3(0.f));
    b.Cap(h, radius, segments, {0, 1, 0});
    b.Cap(-h, radius, segments, {0, -1, 0});
    return b.Make("cylinder");
}

std::unique_ptr<Mesh> Disc(float radius, int segments) {
    Builder b;
    b.Cap(0.f, radius, std::max(segments, 3), {0, 1, 0});
    return b.Make("disc");
}

std::unique_ptr<Mesh> Torus(float radius, float tube, int segments) {
    segments = std::max(segments, 3);
    const int sides = std::max(segments / 2, 3);
    Builder b;
    for (int i = 0; i <= segments; ++i) {
        float a = TwoPi * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 ring{std::cos(a), 0.f, std::sin(a)};
        for (int j = 0; j <= sides; ++j) {
            float s = TwoPi * static_cast<float>(j) / static_cast<float>(sides);
            // The ring direction and Y are perpendicular unit vectors, so dir has unit length and
            // serves as the normal too. s = 0 points away from the hole, a quarter turn points up.
            Vector3 dir = ring * std::cos(s) + Vector3(0, std::sin(s), 0);
            b.Vert(ring * radius + dir * tube, dir,
                   {static_cast<float>(i) / segments, static_cast<float>(j) / sides});
        }
    }
    // Each quad faces away from its own point on the ring's centre line.
    const auto row = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
            uint32_t a = i * row + j, c = (i + 1) * row + j;
            Vector3 mid = (b.v[a] + b.v[a + 1] + b.v[c] + b.v[c + 1]) * 0.25f;
            Vector3 axis{mid.x, 0.f, mid.z};
            // Subtracts the nearest point of the centre line. With radius 0.5 and tube 0.15 a quad
            // by the hole lies about 0.35 from the axis, and 0.35 - 0.5 points into the hole;
            // measured from the origin it would point the other way and flip the winding. This
            // needs `tube` to be smaller than `radius`.
            Vector3 out = mid - glm::normalize(axis) * radius;
            b.Tri(a, c, c + 1, out);
            b.Tri(a, c + 1, a + 1, out);
        }
    return b.Make("torus");
}

std::unique_ptr<Mesh> SolidCone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    // The side drops `height` while going out `radius`, so (cos, radius / height, sin) is
    // perpendicular to it: 0.5 over 1 gives 0.5. The floor avoids dividing by zero.
    const float slope = radius / std::max(height, 1e-4f);
    // The side: one apex vertex per segment, so each face keeps its own normal.
    for (int i = 0; i < segments; ++i) {
        float a0 = TwoPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = TwoPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        float am = (a0 + a1) * 0.5f;
        Vector3 out = glm::normalize(Vector3(std::cos(am), slope, std::sin(am)));
        // The apex has no single normal, so each segment's tip takes the one at its middle angle.
        // Base vertices use their own angle, so neighbouring segments agree there and shade
        // smoothly.
        uint32_t tip = b.Vert({0, height, 0}, out, {0.5f, 1.f});
        uint32_t p0 = b.Vert({std::cos(a0) * radius, 0, std::sin(a0) * radius},
                             glm::normalize(Vector3(std::cos(a0), slope, std::sin(a0))),
                             {static_cast<float>(i) / segments, 0.f});
        uint32_t p1 = b.Vert({std::cos(a1) * radius, 0, std::sin(a1) * radius},
                             glm::normalize(Vector3(std::cos(a1), slope, std::sin(a1))),
                             {static_cast<float>(i + 1) / segments, 0.f});
        b.Tri(tip, p0, p1, out);
    }
    b.Cap(0.f, radius, segments, {0, -1, 0});
    return b.Make("solid cone");
}

}  // namespace Engine::Procedural

/*
 * Builds simple meshes and textures from numbers alone and hands ownership to the caller. Flat
 * faces share one corner order, bottom-left, top-left, top-right, bottom-right, with triangles
 * 0-1-2 and 0-2-3, so winding and UVs agree; the capsule and the fan index their own points
 * instead. Mesh makers fill parallel arrays in which entry i describes vertex i, then pass them to
 * the mesh. BuildCone works in arrays owned by its caller and refills an existing mesh, and Cone
 * is a one-off wrapper around it.
 */
#include "engine/render/Procedural.h"

#include <cmath>

namespace Engine::Procedural {

namespace {
// Appends a quad whose corners a, b, c, d go clockwise seen from the front.
void AddQuad(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv,
             std::vector<uint32_t>& t, const Vector3& a, const Vector3& b, const Vector3& c,
             const Vector3& d, const Vector3& normal) {
    // Taken before the insert, so the indices count from this quad's first vertex: the second face
    // of a box gets 4, 5, 6, 4, 6, 7.
    auto base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    n.insert(n.end(), {normal, normal, normal, normal});
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::unique_ptr<Mesh> Box(const Vector3& size) {
    Vector3 h = size * 0.5f;
    // Faces share no vertices, 24 in total rather than 8, because each corner needs three
    // different normals to keep the edges sharp.
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    // Each face: bottom-left, top-left, top-right, bottom-right as seen from outside.
    AddQuad(v, n, uv, t, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
            {0, 0, -1});  // front (-Z)
    AddQuad(v, n, uv, t, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
            {0, 0, 1});  // back (+Z)
    AddQuad(v, n, uv, t, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z},
            {1, 0, 0});  // right
    AddQuad(v, n, uv, t, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
            {-1, 0, 0});  // left
    AddQuad(v, n, uv, t, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z},
            {0, 1, 0});  // top
    AddQuad(v, n, uv, t, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
            {0, -1, 0});  // bottom
    auto m = std::make_unique<Mesh>("box");
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUVs(0, uv);
    m->SetTriangles(t);
    return m;
}

std::unique_ptr<Mesh> Capsule(float radius, float height, int segments) {
    segments = std::max(segments, 4);
    int rings = segments / 2;  // per hemisphere
    // Half the straight part: height 2 and radius 0.5 leave 0.5. A height below two radii gives 0,
    // and the result is a sphere of that radius, taller than asked.
    float half = std::max(0.f, height * 0.5f - radius);
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    // Latitude rows from the top pole to the bottom pole; the two equator rows are split
    // by the cylinder.
    std::vector<std::pair<float, float>> rows;  // (polar angle, y offset)
    // The polar angle runs from 0 to 90 degrees here and on to 180 below, so the equator appears
    // twice, once at each end of the cylinder; 16 segments give 18 rows.
    for (int i = 0; i <= rings; ++i) rows.push_back({glm::half_pi<float>() * i / rings, half});
    for (int i = 0; i <= rings; ++i)
        rows.push_back({glm::half_pi<float>() * (1.f + static_cast<float>(i) / rings), -half});
    for (size_t r = 0; r < rows.size(); ++r) {
        float phi = rows[r].first;
        // One extra column repeats the first position with u = 1; reusing the first would squeeze
        // the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float theta = glm::two_pi<float>() * s / segments;
            Vector3 dir(std::sin(phi) * std::sin(theta), std::cos(phi),
                        std::sin(phi) * std::cos(theta));
            v.push_back(dir * radius + Vector3(0, rows[r].second, 0));
            n.push_back(dir);
            uv.push_back({static_cast<float>(s) / segments,
                          1.f - static_cast<float>(r) / (rows.size() - 1)});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 16 segments the stride is 17, so r = 1, s = 2 gives a = 19, b = 20, c = 36, d =
            // 37. Next to a pole two of the four points coincide, and one triangle has no area.
            uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // Seen from outside, b lies left of a: a-d-b and a-c-d wind clockwise.
            t.insert(t.end(), {a, d, b, a, c, d});
        }
    }
    auto m = std::make_unique<Mesh>("capsule");
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUVs(0, uv);
    m->SetTriangles(t);
    return m;
}

std::unique_ptr<Mesh> Plane(float sizeX, float sizeZ, float tiles) {
    float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    auto m = std::make_unique<Mesh>("plane");
    m->SetVertices({{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}});
    m->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    // Repeats are counted per side whatever its length, so an oblong plane stretches the pattern;
    // above 1 the texture must wrap.
    m->SetUVs(0, {{0, 0}, {0, tiles}, {tiles, tiles}, {tiles, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

std::unique_ptr<Mesh> Quad(float width, float height) {
    float hx = width * 0.5f, hy = height * 0.5f;
    auto m = std::make_unique<Mesh>("quad");
    m->SetVertices({{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

void BuildCone(Mesh& mesh, float radius, float angle, int steps, std::vector<Vector3>& verts,
               std::vector<Vector2>& uvs, std::vector<uint32_t>& tris) {
    steps = std::max(steps, 1);
    verts.clear();
    uvs.clear();
    tris.clear();
    verts.push_back({0, 0, 0});
    uvs.push_back({0, 0});
    for (int i = 0; i <= steps; ++i) {
        // Sine goes to x and cosine to z, so angle 0 points along +Z: 90 degrees in 2 steps gives
        // -45, 0 and 45.
        float a = (-angle * 0.5f + angle * static_cast<float>(i) / steps) * Deg2Rad;
        verts.push_back({std::sin(a) * radius, 0.f, std::cos(a) * radius});
        uvs.push_back({0.f, 1.f});
    }
    // Seen from above, going from left (negative angle) to right is clockwise.
    for (uint32_t i = 1; i <= static_cast<uint32_t>(steps); ++i)
        tris.insert(tris.end(), {0, i, i + 1});
    mesh.Clear();
    mesh.SetVertices(verts);
    mesh.SetTriangles(tris);
    mesh.SetUVs(0, uvs);
    // Comes last because normals are worked out from the positions and triangles just set.
    mesh.RecalculateNormals();
}

std::unique_ptr<Mesh> Cone(float radius, float angle, int steps) {
    auto m = std::make_unique<Mesh>("cone");
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    BuildCone(*m, radius, angle, steps, v, uv, t);
    return m;
}

std::unique_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b) {
    auto t = std::make_unique<Texture>(size, size, TextureFormat::RGBA8, "checker");
    // Whole pixels only: size 10 with 4 cells gives squares of 2, hence 5 per side. More cells
    // than pixels gives squares of 1.
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    t->SetWrap(WrapMode::Repeat);
    t->Apply();
    return t;
}

std::unique_ptr<Texture> SoftDot(int size) {
    auto t = std::make_unique<Texture>(size, size, TextureFormat::RGBA8, "soft dot");
    float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;
            float a = std::clamp(1.f - d, 0.f, 1.f);
            // Squaring drops the alpha faster: halfway out it is 0.25. The colour stays white even
            // where alpha is 0, so filtering does not darken the rim.
            t->SetPixel(x, y, {1.f, 1.f, 1.f, a * a});
        }
    }
    t->Apply();
    return t;
}

std::unique_ptr<Texture> Solid(const Color& c, TextureFormat format) {
    auto t = std::make_unique<Texture>(2, 2, format, "solid");
    t->Fill(c);
    return t;
}

}  // namespace Engine::Procedural

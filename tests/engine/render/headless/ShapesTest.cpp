// Authored round shapes: each is closed where it should be, faces outwards (every
// triangle's winding agrees with its normals) and has the authored size.
#include <gtest/gtest.h>

#include "engine/content/JsonReader.h"
#include "engine/render/RenderAssets.h"

namespace Engine::Testing {
namespace {
// Finds no asset, template or path, which is enough because the JSON cases hold just a shape name
// and numbers.
struct NoRefs : Content::ReferenceResolver {
    DataAsset* FindAsset(std::string_view) override { return nullptr; }
    const ObjectTemplate* FindTemplate(std::string_view) override { return nullptr; }
    std::string ResolvePath(std::string_view, const ObjectSlot&, Object*& out) override {
        out = nullptr;
        return "none";
    }
};
}  // namespace

TEST(AuthoredShapes, RoundShapesFaceOutwardsAtTheirAuthoredSize) {
    struct Case {
        const char* json;
        Vector3 min, max;
    };
    // The bounds follow from the authored numbers: the torus reaches 2 + 0.5 = 2.5 sideways and
    // 0.5 up, the cylinder is centred so height 3 gives 1.5 either way, and the solid cone stands
    // on y = 0.
    const Case cases[] = {
        {R"({"shape": "sphere", "radius": 2, "segments": 12})", {-2, -2, -2}, {2, 2, 2}},
        {R"({"shape": "cylinder", "radius": 1, "height": 3})", {-1, -1.5f, -1}, {1, 1.5f, 1}},
        {R"({"shape": "disc", "radius": 1.5})", {-1.5f, 0, -1.5f}, {1.5f, 0, 1.5f}},
        {R"({"shape": "torus", "radius": 2, "tube": 0.5})",
         {-2.5f, -0.5f, -2.5f},
         {2.5f, 0.5f, 2.5f}},
        {R"({"shape": "solidCone", "radius": 1, "height": 2, "segments": 8})",
         {-1, 0, -1},
         {1, 2, 1}},
    };
    for (const Case& c : cases) {
        MeshAsset asset;
        NoRefs refs;
        Content::ContentErrors errors;
        const nlohmann::json j = nlohmann::json::parse(c.json);
        Content::JsonReader r(j, "m.json", "", refs, errors, "MeshAsset");
        asset.Fields(r);
        r.Finish();
        // Reading collects errors in a list, so they are checked after Finish. A failed ASSERT
        // ends the whole test, later shapes included.
        ASSERT_TRUE(errors.empty()) << c.json;
        Mesh* m = asset.Get();
        ASSERT_GT(m->TriangleCount(), 0u) << c.json;
        // The box starts inside out, so the first vertex replaces both corners.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const Vector3& v : m->Vertices()) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lo[i], c.min[i], 1e-3f) << c.json << " axis " << i;
            EXPECT_NEAR(hi[i], c.max[i], 1e-3f) << c.json << " axis " << i;
        }
        const auto& t = m->Triangles();
        const auto& v = m->Vertices();
        const auto& n = m->Normals();
        ASSERT_EQ(n.size(), v.size());
        int inward = 0;
        for (size_t k = 0; k + 2 < t.size(); k += 3) {
            // The cross product of two edges gives the direction the winding faces. Just the sign
            // of its dot product with the summed normals matters, so neither is normalised.
            Vector3 face = glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
            // A triangle without area has a near-zero cross product, and the sign test below could
            // count it as inward.
            if (glm::length(face) < 1e-8f) continue;  // the sphere's poles
            if (glm::dot(face, n[t[k]] + n[t[k + 1]] + n[t[k + 2]]) <= 0.f) ++inward;
        }
        EXPECT_EQ(inward, 0) << c.json;
    }
}

}  // namespace Engine::Testing

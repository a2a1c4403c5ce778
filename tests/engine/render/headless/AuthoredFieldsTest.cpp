// Render components declare their authored fields once: content JSON fills them, and a dump
// of them reads back to the same values.
#include "engine/content/JsonReader.h"
#include "engine/content/JsonWriter.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/headless/HeadlessFixture.h"

namespace Engine::Testing {
namespace {

struct NoReferences : Content::ReferenceResolver {
    DataAsset* FindAsset(std::string_view) override { return nullptr; }
    const ObjectTemplate* FindTemplate(std::string_view) override { return nullptr; }
    std::string ResolvePath(std::string_view, const ObjectSlot&, Object*& out) override {
        out = nullptr;
        return "no objects here";
    }
};

template <class T>
Content::ContentErrors Read(T& target, const nlohmann::json& j) {
    NoReferences refs;
    Content::ContentErrors errors;
    Content::JsonReader reader(j, "test.json", "", refs, errors, target.TypeName());
    target.Fields(reader);
    reader.Finish();
    return errors;
}

template <class T>
nlohmann::json Dump(T& c) {
    Content::JsonWriter w;
    c.Fields(w);
    return w.Result();
}

TEST_F(HeadlessTest, CameraFieldsLoadFromContentAndDumpBack) {
    auto& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    auto errors = Read(cam, {{"clearFlags", "Depth"},
                             {"cullingMask", 256},
                             {"depth", -1.0},
                             {"backgroundColor", {1, 1, 1, 1}},
                             {"orthographic", true}});
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(cam.cullingMask, 256u);
    EXPECT_EQ(cam.depth, -1.f);
    EXPECT_EQ(cam.backgroundColor, Color::White());
    auto& copy = MakeCamera({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Read(copy, Dump(cam)).empty());
    EXPECT_EQ(Dump(copy), Dump(cam));
    EXPECT_FALSE(Read(copy, {{"clearFlags", "Sometimes"}}).empty());
}

TEST_F(HeadlessTest, EffectFieldsIncludingBurstListsRoundTrip) {
    auto& ps = S().CreateObject("fx").AddComponent<ParticleSystem>();
    auto errors = Read(ps, {{"bursts", {{{"time", 0.5}, {"count", 30}}}},
                            {"startSpeed", {1, 2}},
                            {"looping", true},
                            {"castShadow", false}});
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    ASSERT_EQ(ps.bursts.size(), 1u);
    EXPECT_EQ(ps.bursts[0].count, 30);
    EXPECT_EQ(ps.startSpeed, Vector2(1, 2));
    EXPECT_FALSE(ps.castShadow);
    auto& trail = S().CreateObject("trail").AddComponent<TrailRenderer>();
    ASSERT_TRUE(Read(trail, {{"time", 2.0}, {"emitting", false}}).empty());
    EXPECT_EQ(trail.time, 2.f);
    auto& other = S().CreateObject("fx2").AddComponent<ParticleSystem>();
    ASSERT_TRUE(Read(other, Dump(ps)).empty());
    EXPECT_EQ(Dump(other), Dump(ps));
}

}  // namespace
}  // namespace Engine::Testing

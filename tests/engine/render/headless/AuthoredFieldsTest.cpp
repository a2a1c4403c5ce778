// Render components declare their authored fields once: content JSON fills them, and a dump
// of them reads back to the same values.
#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonReader.h"
#include "engine/content/JsonWriter.h"
#include "engine/log/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "tests/engine/render/headless/HeadlessFixture.h"

namespace Engine::Testing {
namespace {

// Tests the single Fields declaration of a render component from both sides: Read passes it a
// JsonReader that fills the component, Dump passes it a JsonWriter that collects the values. The
// round-trip tests read content into one component, dump it, read that dump into a fresh one and
// compare the two dumps. This resolver finds nothing, so those tests keep to fields that refer to
// no asset, template or object. References are tested through a ContentDatabase and a loaded
// scene, and fallbacks on assets built by hand.
struct NoReferences : Content::ReferenceResolver {
    DataAsset* FindAsset(std::string_view) override { return nullptr; }
    const ObjectTemplate* FindTemplate(std::string_view) override { return nullptr; }
    std::string ResolvePath(std::string_view, const ObjectSlot&, Object*& out) override {
        out = nullptr;
        return "no objects here";
    }
};

// Works for any type with TypeName and Fields. The reader writes problems into the local error
// list instead of throwing them at the caller, and Finish runs after Fields, when the declared
// fields have all been visited. An empty result means the content was accepted.
template <class T>
Content::ContentErrors Read(T& target, const nlohmann::json& j) {
    NoReferences refs;
    Content::ContentErrors errors;
    Content::JsonReader reader(j, "test.json", "", refs, errors, target.TypeName());
    target.Fields(reader);
    reader.Finish();
    return errors;
}

// Takes a non-const reference because the same Fields method that reads values out here also
// writes them in Read.
template <class T>
nlohmann::json Dump(T& c) {
    Content::JsonWriter w;
    c.Fields(w);
    return w.Result();
}

TEST_F(HeadlessTest, CameraFieldsLoadFromContentAndDumpBack) {
    auto& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    // 256 is 1 << 8, so the mask has one bit set, the one for layer 8.
    auto errors = Read(cam, {{"clearFlags", "Depth"},
                             {"cullingMask", 256},
                             {"depth", -1.0},
                             {"backgroundColor", {1, 1, 1, 1}},
                             {"orthographic", true}});
    // The message is built only when the assertion fails, so errors[0] is not touched while the
    // list is empty.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(cam.cullingMask, 256u);
    EXPECT_EQ(cam.depth, -1.f);
    EXPECT_EQ(cam.backgroundColor, Color::White());
    // A new camera starts from its defaults, so equal dumps show that the values travelled through
    // the JSON.
    auto& copy = MakeCamera({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Read(copy, Dump(cam)).empty());
    EXPECT_EQ(Dump(copy), Dump(cam));
    // An enum name that matches no value must be reported as an error, not passed over.
    EXPECT_FALSE(Read(copy, {{"clearFlags", "Sometimes"}}).empty());
}

TEST_F(HeadlessTest, EffectFieldsIncludingBurstListsRoundTrip) {
    auto& ps = S().CreateObject("fx").AddComponent<ParticleSystem>();
    // The extra braces around the burst make an array holding one object. With one pair fewer, the
    // JSON library would build a plain object with the keys time and count.
    auto errors = Read(ps, {{"bursts", {{{"time", 0.5}, {"count", 30}}}},
                            {"startSpeed", {1, 2}},
                            {"looping", true},
                            {"castShadow", false}});
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    // Must be an ASSERT, since the next line indexes the list.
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

namespace Engine::Testing {
namespace {

TEST_F(HeadlessTest, AuthoredSceneNamesMeshesMaterialsAndCameras) {
    Content::TypeRegistry types;
    RegisterRenderTypes(types);
    Content::ContentDatabase db(types);
    // The files refer to each other by id: the level names the crate mesh and its material, and
    // the material names the grid texture.
    auto errors = db.LoadFiles({
        {"crate.json",
         R"({"type": "MeshAsset", "id": "crate", "shape": "box", "size": [2, 1, 1]})"},
        {"grid.json", R"({"type": "TextureAsset", "id": "grid", "kind": "checker", "cells": 4})"},
        {"crate-mat.json", R"({"type": "MaterialAsset", "id": "crate-mat", "shader": "FogGround",
            "color": [1, 0, 0, 1], "texture": "grid", "textureScale": [2, 2],
            "colors": [{"name": "_FOWColor", "value": [0.2, 0.2, 0.2, 1]}],
            "floats": [{"name": "_Magnitude", "value": 3.5}], "keywords": ["CW_EXTRA"]})"},
        {"level.json", R"({"type": "Scene", "id": "level", "objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "clearFlags": "SolidColor", "depth": 1}]},
            {"name": "Crate", "components": [
                {"type": "MeshRenderer", "mesh": "crate", "materials": ["crate-mat", "crate-mat"]}]}
        ]})"},
    });
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    db.RegisterScenes(app_->Scenes());
    app_->Scenes().LoadScene("level");
    // Visibility and draw counts come from a rendered frame, so one must run before they are
    // checked.
    Step();
    auto* crate = S().Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* r = crate->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsVisible());
    Material* m = r->SharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetShader(), &BuiltinShaders::Get(BuiltinShader::FogGround));
    EXPECT_EQ(m->GetColor("_Color"), Color::Red());
    EXPECT_EQ(m->GetFloat("_Magnitude"), 3.5f);
    EXPECT_EQ(m->GetColor("_FOWColor").r, 0.2f);
    // The first two numbers are the texture scale from the content, the last two the offset, which
    // the content leaves at zero.
    EXPECT_EQ(m->GetVector("_MainTex_ST"), Vector4(2, 2, 0, 0));
    EXPECT_TRUE(m->IsKeywordEnabled("CW_EXTRA"));
    ASSERT_NE(m->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(r->MaterialCount(), 2u);
    EXPECT_EQ(r->MaterialAt(1), m);  // both entries share one material
    // Extents are half sizes: the mesh is 2 wide, so x is 1.
    EXPECT_NEAR(r->WorldBounds().extents.x, 1.f, 1e-5f);
    EXPECT_EQ(Graphics::Instance().LastStats().drawCalls, 1);  // one sub-mesh, list of two
}

TEST_F(HeadlessTest, UnknownShapesAndShadersFallBackWithAMessage) {
    // Declared before the assets are asked for their objects, so that it is already listening when
    // the fallbacks log.
    LogCapture log;
    MeshAsset mesh;
    mesh.SetAssetName("odd");
    mesh.shape = "teapot";
    // 24 vertices fit a box with four corners on each of its six faces.
    EXPECT_EQ(mesh.Get()->VertexCount(), 24u);
    MaterialAsset mat;
    mat.shader = "Shiny";
    EXPECT_EQ(mat.Get()->GetShader(), &BuiltinShaders::Get(BuiltinShader::Lit));
    EXPECT_TRUE(log.Contains("unknown shape \"teapot\""));
    EXPECT_TRUE(log.Contains("unknown shader \"Shiny\""));
}

}  // namespace
}  // namespace Engine::Testing

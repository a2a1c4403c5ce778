// Renderers, materials, property blocks and the frame renderer's culling and batching,
// counted on the null backend.
#include "engine/log/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderState.h"
#include "tests/engine/render/headless/HeadlessFixture.h"

namespace Engine::Testing {
namespace {

// Builds small scenes, runs frames and reads from IsVisible and the last frame's statistics what
// was culled and how many draw calls remained. The statistics belong to the shared Graphics
// instance and describe a finished frame, so a Step must follow a scene change before they are
// read. Other tests work directly on materials, property blocks, meshes and textures, where no
// frame is needed.
TEST_F(HeadlessTest, VisibilityFollowsViewVolumeLayerAndCameraState) {
    auto& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    auto& inView = MakeBox({0, 0, 0});
    auto& behind = MakeBox({0, 0, -20});
    auto& masked = MakeBox({1, 0, 0});
    masked.Owner().SetLayer(5);
    // Each bit stands for a layer, and this clears bit 5 alone. The masked box is within the view,
    // so its layer is the only reason to skip it.
    cam.cullingMask = ~(1u << 5);
    Step();
    EXPECT_TRUE(inView.IsVisible());
    EXPECT_FALSE(behind.IsVisible());
    EXPECT_FALSE(masked.IsVisible());
    EXPECT_EQ(Graphics::Instance().LastStats().visibleRenderers, 1);
    cam.SetEnabled(false);
    Step(2);
    EXPECT_FALSE(inView.IsVisible());
}

// A headless game run: nobody sees the output, so no camera culls, sorts or builds meshes
// (a trail's ribbon is built only when drawn), while the scene itself runs on.
TEST_F(HeadlessTest, UnseenOutputSkipsEverythingOnlyDrawingNeeds) {
    // The fixture's window rehearses drawing, so it is replaced by one that does not. The old
    // window is gone before the new one is attached.
    window_.reset();
    window_ = std::make_unique<Window>(WindowConfig{"test", 200, 100, DisplayMode::Null});
    window_->Attach(*app_);
    MakeCamera({0, 0, -10}, {0, 0, 0});
    auto& box = MakeBox({0, 0, 0});
    auto& trailOwner = S().CreateObject("trail");
    auto& trail = trailOwner.AddComponent<TrailRenderer>();
    trail.SetSharedMaterial(&material_);
    for (int i = 0; i < 5; ++i) {
        trailOwner.SetPosition({static_cast<float>(i), 0, 0});
        Step();
    }
    EXPECT_FALSE(box.IsVisible());
    EXPECT_FALSE(trail.IsVisible());
    EXPECT_EQ(Graphics::Instance().LastStats().cameras, 0);
    EXPECT_EQ(Graphics::Instance().LastStats().drawCalls, 0);
    EXPECT_GT(trail.PointCount(), 0u) << "the trail still samples its path";

    // Back to a renderer under test: the same scene culls and counts again.
    window_.reset();
    window_ = std::make_unique<Window>(
        WindowConfig{"test", 200, 100, DisplayMode::Null, true, /*rehearseDrawing=*/true});
    window_->Attach(*app_);
    Step();
    EXPECT_TRUE(box.IsVisible());
    EXPECT_EQ(Graphics::Instance().LastStats().cameras, 1);
}

TEST_F(HeadlessTest, MaterialListsDrawSubMeshesAsListed) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    // A square of two triangles that share four vertices, with one triangle in each sub-mesh.
    Mesh two("two parts");
    two.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    two.SetTriangles({0, 1, 2}, 0);
    two.SetTriangles({0, 2, 3}, 1);
    auto& o = S().CreateObject("red");
    o.AddComponent<MeshFilter>().SetSharedMesh(&two);
    auto& r = o.AddComponent<MeshRenderer>();
    Material other(&BuiltinShaders::Get(BuiltinShader::Unlit));
    struct Case {
        std::vector<Material*> materials;
        int drawCalls;
    };
    // Entry i goes with sub-mesh i, and entries past the end reuse the last sub-mesh. Three
    // materials therefore draw sub-meshes 0, 1 and 1, while a single material draws sub-mesh 0 and
    // leaves the other out.
    const Case cases[] = {{{&material_, &material_}, 2},
                          {{&material_}, 1},
                          {{&material_, &other, &material_}, 3},  // extra draws the last part again
                          {{}, 0}};
    for (const Case& c : cases) {
        r.SetSharedMaterials(c.materials);
        Step();
        EXPECT_EQ(Graphics::Instance().LastStats().drawCalls, c.drawCalls) << c.materials.size();
    }
}

TEST_F(HeadlessTest, RepeatedBoxesBatchIntoOneDrawAndBlocksSplitThemOff) {
    MakeCamera({0, 5, -15}, {0, 0, 0});
    std::vector<MeshRenderer*> rs;
    rs.reserve(20);
    for (int i = 0; i < 20; ++i) rs.push_back(&MakeBox({i - 10.f, 0, 0}));
    Step();
    EXPECT_EQ(Graphics::Instance().LastStats().drawCalls, 1);
    // A box has 12 triangles, two on each of six faces, and batching must still count them for all
    // 20 boxes.
    EXPECT_EQ(Graphics::Instance().LastStats().triangles, 20 * 12);
    MaterialPropertyBlock block;  // one block reused for several renderers
    block.SetFloat("_Outline", 0.01f);
    rs[2]->SetPropertyBlock(block);
    rs[9]->SetPropertyBlock(block);
    Step();
    // The two boxes with blocks take one draw each, although their blocks hold equal values. The
    // other 18 stay in one batch, even with boxes 2 and 9 missing from the row.
    EXPECT_EQ(Graphics::Instance().LastStats().drawCalls, 3);
}

TEST_F(HeadlessTest, PropertyBlockIsReadModifiedAndWrittenBackWithoutTouchingTheMaterial) {
    auto& r = MakeBox({0, 0, 0});
    material_.SetFloat("_OffsetY1", 0.25f);
    MaterialPropertyBlock block;
    r.GetPropertyBlock(block);
    // A renderer that was never given a block hands back an empty one.
    EXPECT_TRUE(block.Empty());
    block.SetFloat("_OffsetY1", 0.5f);
    block.SetColor("_Color", Color(1.f, 235.f / 255.f, 4.f / 255.f, 1.f));
    r.SetPropertyBlock(block);
    block.SetFloat("_OffsetY1", 0.75f);  // the renderer keeps what was written
    MaterialPropertyBlock read;
    r.GetPropertyBlock(read);
    EXPECT_EQ(read.GetFloat("_OffsetY1"), 0.5f);
    EXPECT_EQ(read.GetColor("_Color").g, 235.f / 255.f);
    EXPECT_EQ(material_.GetFloat("_OffsetY1"), 0.25f);
    EXPECT_EQ(r.SharedMaterial(), &material_);
}

TEST_F(HeadlessTest, MaterialInstanceChangesOnlyItsRenderer) {
    auto& a = MakeBox({0, 0, 0});
    auto& b = MakeBox({1, 0, 0});
    // The first call gives this renderer its own copy and puts it in place of the shared material,
    // so SharedMaterial returns the copy from then on.
    Material* inst = a.GetMaterial();
    ASSERT_NE(inst, &material_);
    EXPECT_EQ(a.GetMaterial(), inst);  // made once
    inst->SetFloat("_WobbleX", 0.3f);
    EXPECT_EQ(inst->GetFloat("_WobbleX"), 0.3f);
    // The original does not even gain the property, so the write reached the copy alone.
    EXPECT_FALSE(material_.HasProperty("_WobbleX"));
    EXPECT_EQ(b.SharedMaterial(), &material_);
    EXPECT_EQ(a.SharedMaterial(), inst);
}

TEST_F(HeadlessTest, MaterialValuesFallBackToShaderDefaultsAndTexturesCarryScaleOffset) {
    Material fog(&BuiltinShaders::Get(BuiltinShader::FogOfWar));
    // Nothing has set this colour yet, so it comes from the shader. Its red is below 1, which
    // makes the later change to white visible.
    Color dflt = fog.GetColor("_FOWColor");
    EXPECT_LT(dflt.r, 1.f);
    fog.SetColor("_FOWColor", Color::White());
    EXPECT_EQ(fog.GetColor("_FOWColor"), Color::White());
    fog.SetTextureScale("_MainTex", {4.f, 0.9f});
    fog.SetTextureOffset("_MainTex", {0.5f, 0.f});
    // Scale fills the first two numbers and offset the last two; setting the offset must keep the
    // scale set before it.
    EXPECT_EQ(fog.GetVector("_MainTex_ST"), Vector4(4.f, 0.9f, 0.5f, 0.f));
    // Enabled out of order and with "B" twice, to show that the list comes back sorted and without
    // duplicates.
    fog.EnableKeyword("B");
    fog.EnableKeyword("A");
    fog.EnableKeyword("B");
    EXPECT_EQ(fog.Keywords(), (std::vector<std::string>{"A", "B"}));
    fog.DisableKeyword("A");
    EXPECT_FALSE(fog.IsKeywordEnabled("A"));
}

TEST_F(HeadlessTest, StencilStateComesFromNamedPropertiesInEngineNumbering) {
    Material m(&BuiltinShaders::Get(BuiltinShader::StencilMasked));
    const auto& passes = m.GetShader()->Passes();
    // The loops below index three passes, so the test must end here if there are fewer.
    ASSERT_EQ(passes.size(), 3u);
    // "On": equal/increment-saturate, equal/keep, less-equal/keep.
    const int on[3][2] = {{3, 3}, {3, 0}, {4, 0}};
    for (int i = 0; i < 3; ++i) {
        // Property names count from 1 and passes from 0, so pass 0 reads _CompareFunction1 and
        // _StencilOp1.
        m.SetInt("_CompareFunction" + std::to_string(i + 1), on[i][0]);
        m.SetInt("_StencilOp" + std::to_string(i + 1), on[i][1]);
    }
    for (int i = 0; i < 3; ++i) {
        // With no block, the values come from the material.
        ResolvedState s = Resolve(passes[i].state, nullptr, &m);
        EXPECT_EQ(s.stencilComp, on[i][0]);
        EXPECT_EQ(s.stencilPass, on[i][1]);
    }
    MaterialPropertyBlock block;  // a block wins over the material
    // The material still holds 3 for this property, so reading 8 shows that the block was asked
    // first.
    block.SetInt("_CompareFunction1", 8);
    EXPECT_EQ(Resolve(passes[0].state, &block, &m).stencilComp, 8);

    // Each row tests one number on two separate scales: 3 means equal as a comparison but
    // increment as a stencil operation. Both 0 and 8 compare as always and keep as an operation.
    struct Case {
        int engine;
        unsigned compare;
        unsigned op;
    };
    const Case cases[] = {
        {0, GL_ALWAYS, GL_KEEP},        {1, GL_NEVER, GL_ZERO},       {2, GL_LESS, GL_REPLACE},
        {3, GL_EQUAL, GL_INCR},         {4, GL_LEQUAL, GL_DECR},      {5, GL_GREATER, GL_INVERT},
        {6, GL_NOTEQUAL, GL_INCR_WRAP}, {7, GL_GEQUAL, GL_DECR_WRAP}, {8, GL_ALWAYS, GL_KEEP}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlCompare(c.engine), c.compare) << c.engine;
        EXPECT_EQ(GlStencilOp(c.engine), c.op) << c.engine;
    }
}

TEST_F(HeadlessTest, MeshRejectsBadIndicesAndComputesNormalsAndBounds) {
    LogCapture log;
    Mesh m("bad");
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    // One bad index rejects the whole list, so the mesh has no triangles afterwards.
    m.SetTriangles({0, 1, 5});
    EXPECT_TRUE(m.Triangles().empty());
    EXPECT_TRUE(log.Contains("index 5 out of 3 vertices"));
    m.SetTriangles({0, 1});
    EXPECT_TRUE(log.Contains("not a multiple of 3"));
    // The edges from the first vertex are (0, 0, 1) and (1, 0, 1). Their cross product is (0, 1,
    // 0), the normal expected below.
    m.SetTriangles({0, 1, 2});
    m.RecalculateNormals();
    EXPECT_NEAR(glm::distance(m.Normals()[0], Vector3(0, 1, 0)), 0.f, 1e-5f);
    EXPECT_EQ(m.LocalBounds().Max(), Vector3(1, 0, 1));
    EXPECT_EQ(m.TriangleCount(), 1u);
}

TEST_F(HeadlessTest, ProceduralBoxAndCapsuleFaceOutwards) {
    // Clockwise fronts: every triangle's winding normal agrees with its vertex normals.
    std::unique_ptr<Mesh> meshes[] = {Procedural::Box(), Procedural::Capsule(0.5f, 2.f, 12),
                                      Procedural::Plane(2, 2), Procedural::Cone(3, 60, 8)};
    for (auto& m : meshes) {
        const auto& v = m->Vertices();
        const auto& n = m->Normals();
        const auto& t = m->Triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // The cross product of two edges gives the side the winding faces. It is compared with
            // the sum of the three vertex normals, because on curved parts those differ from
            // corner to corner.
            Vector3 w = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // A triangle with almost no area has no dependable direction to compare.
            if (SqrMagnitude(w) < 1e-10f) continue;  // pole slivers
            EXPECT_GT(glm::dot(w, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.f) << m->Name() << i;
        }
    }
}

TEST_F(HeadlessTest, TexturesKeepPixelsPerFormatAndRejectWrongSizes) {
    LogCapture log;
    struct Case {
        TextureFormat format;
        Color written, read;
    };
    // Channels that a format does not store read back as 0 for colour and 1 for alpha, whatever
    // was written.
    const Case cases[] = {{TextureFormat::RGBA8, {1, 0.5f, 0, 0.5f}, {1, 0.5f, 0, 0.5f}},
                          {TextureFormat::RGB8, {0, 1, 1, 0.2f}, {0, 1, 1, 1}},
                          {TextureFormat::R8, {0.6f, 1, 1, 1}, {0.6f, 0, 0, 1}}};
    for (const Case& c : cases) {
        Texture t(4, 2, c.format);
        t.SetPixel(3, 1, c.written);
        Color got = t.GetPixel(3, 1);
        // Eight bits cannot hold 0.5 exactly, since the nearest steps are 127/255 and 128/255, so
        // the comparison allows a small difference.
        EXPECT_NEAR(got.r, c.read.r, 0.01f);
        EXPECT_NEAR(got.g, c.read.g, 0.01f);
        EXPECT_NEAR(got.a, c.read.a, 0.01f);
        EXPECT_EQ(t.GetPixel(0, 0).r, 0.f);  // unwritten texels keep the initial value
        // Three bytes are too few for each format here: 4 x 2 texels need 8 bytes in R8, 24 in
        // RGB8 and 32 in RGBA8.
        EXPECT_FALSE(t.SetPixelData(std::vector<uint8_t>(3)));
    }
    EXPECT_TRUE(log.Contains("expected"));
    // A width of zero is raised to 1.
    Texture bad(0, 5);
    EXPECT_EQ(bad.Width(), 1);
}

TEST_F(HeadlessTest, NullWindowRunsTheLoopAndReadsNoPixels) {
    EXPECT_FALSE(window_->HasGpu());
    MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeBox({0, 0, 0});
    Step(3);
    // There is no picture to read back, yet the camera is still counted because the frame went
    // through the renderer.
    EXPECT_TRUE(window_->ReadScreen().Empty());
    EXPECT_EQ(Graphics::Instance().LastStats().cameras, 1);
}

}  // namespace
}  // namespace Engine::Testing

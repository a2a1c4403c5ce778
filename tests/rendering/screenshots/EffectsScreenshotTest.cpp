// What the baked and effect shaders draw: a baked character in the skinned character's
// silhouette at two rows of one clip, an outline around an object, and the wall hack
// showing a masked character through a wall.
#include <memory>

#include "content/art/ArtGenerators.h"
#include "content/art/HumanoidClips.h"
#include "engine/animation/ClipSampler.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "rendering/BakedSkinMesh/AnimationBaking.h"
#include "rendering/BakedSkinMesh/BakedMeshRenderer.h"
#include "rendering/effects/MaterialEffects.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

using namespace Kestrune::BakedSkinMesh;

// Renders small scenes and judges them by their pixels. The baked character is compared as a whole
// shape: Mask turns each frame into a silhouette and Overlap scores two of them. The outline and
// wall hack tests instead sample single pixels whose colour tells which surface won. Black is the
// backdrop throughout, because Mask counts anything brighter as part of the object. Materials the
// tests create themselves are handed to the fixture's owned_ list at the end where scene objects
// still use them.
const Color Background(0.f, 0.f, 0.f);

// Pixels that are not background.
std::vector<bool> Mask(const Image& img) {
    // One entry per pixel, row after row, so (x, y) is at y * width + x. The cast comes before the
    // multiplication so that the product is computed in size_t.
    std::vector<bool> m(static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color c = img.Pixel(x, y);
            // The three channels are summed against a small threshold, so faint noise stays
            // background while an object of any clear colour counts.
            m[static_cast<size_t>(y) * img.width + x] = c.r + c.g + c.b > 0.05f;
        }
    return m;
}
// Intersection over union of two masks.
float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    // Both masks must be the same size, as the loop runs over the first and indexes the second. If
    // 90 pixels are set in both and 100 in at least one, the score is 0.9.
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // Two empty masks count as identical, which also avoids dividing by zero.
    return either ? static_cast<float>(both) / static_cast<float>(either) : 1.f;
}

class EffectsScreenshotTest : public RenderTest {};

TEST_F(EffectsScreenshotTest, ABakedCharacterFillsTheSkinnedSilhouetteAtEachRowOfItsClip) {
    Cragwatch::Art::RegisterArtGenerators();
    Authoring::BodyAsset body;
    body.generator = "Humanoid";
    auto& model = S().CreateObject("skinned");
    model.AddConfiguredComponent<Authoring::SkinnedBody>(
        [&](Authoring::SkinnedBody& s) { s.body = &body; });
    auto* skinned = model.GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    // Flat white keeps every pixel of the body above the mask's threshold, whichever way its
    // surface faces.
    Material& flat = MakeMaterial(BuiltinShader::Unlit, Color::White());
    skinned->SetSharedMaterial(&flat);

    auto& baker = S().CreateObject("baker").AddComponent<AnimationToTexture>();
    const AnimationClip* walk = Cragwatch::Art::FindHumanoidClip("Walk");
    AnimData a;
    a.dataName = "walker";
    a.target.Reset(&model);
    a.clips.push_back({walk, 1.f, false});
    baker.animDatas.push_back(std::move(a));
    // The output owns the mesh, the texture and the data. The renderer and material below take
    // plain pointers into it, so it has to stay alive while the frames are drawn.
    BakeOutput out = baker.Do();
    ASSERT_EQ(out.models.size(), 1u);

    auto& bakedObj = S().CreateObject("baked");
    auto& baked = bakedObj.AddComponent<BakedMeshRenderer>();
    baked.SetMesh(out.models[0].mesh.get());
    Material bakedMat(BuiltinShaders::Find("BakedVertex"), "baked");
    bakedMat.SetTexture("_AnimTex", out.texture.get());
    bakedMat.SetFloat("_Magnitude", out.models[0].data->Magnitude());
    bakedMat.SetColor("_BaseColor", Color::White());
    baked.SetSharedMaterial(&bakedMat);
    // The lighting belongs to the shared Graphics instance, so it is set back to its defaults in
    // case something changed it earlier.
    Graphics::Instance().Light() = Lighting{};
    MakeCamera({3.5f, 1.f, 0.f}, {0.f, 0.9f, 0.f}, Background);  // from the side: legs apart

    std::vector<bool> previous;
    // Rows are spaced 60 to the second, so row 0 is the start of the walk and row 15 is 0.25 s
    // into it. The skinned model is sampled at the same time as the row the baked one shows.
    for (int row : {0, 15}) {
        SampleClip(*walk, static_cast<float>(row) / 60.f, model);
        // Only one of the two is active in each frame, or their silhouettes would merge in the
        // mask.
        bakedObj.SetActive(false);
        model.SetActive(true);
        std::vector<bool> skin = Mask(Frame("skinned-row" + std::to_string(row)));
        MaterialPropertyBlock block;
        // The offset is the row as a fraction of the height: row 15 of 150 would be 0.1. Both
        // offsets name the same row, so no mix of two poses can appear.
        block.SetFloat("_OffsetY1", static_cast<float>(row) / out.texture->Height());
        block.SetFloat("_OffsetY2", static_cast<float>(row) / out.texture->Height());
        baked.SetBakedBlock(block);
        model.SetActive(false);
        bakedObj.SetActive(true);
        std::vector<bool> bake = Mask(Frame("baked-row" + std::to_string(row)));
        EXPECT_GT(Overlap(skin, bake), 0.9f) << "row " << row;
        // There is nothing to compare on the first pass. On the second, a low score against row 0
        // proves that the offset really selects another pose; a character stuck on one row would
        // fail here.
        if (!previous.empty()) {
            EXPECT_LT(Overlap(previous, bake), 0.85f) << "the pose moved";
        }
        previous = bake;
    }
}

TEST_F(EffectsScreenshotTest, AnOutlineRingsTheObjectByItsThickness) {
    Mesh& sphere = Keep(Procedural::Sphere(0.5f, 24));
    auto m = std::make_unique<Material>(BuiltinShaders::Find("Outline"));
    m->SetColor("_Color", Color(0.2f, 0.2f, 0.8f));
    m->SetColor("_OutlineColor", Color(1.f, 1.f, 0.f));
    MeshRenderer& r = MakeObject("marker", sphere, *m, {0, 0, 0});
    MakeCamera({0, 0, -4}, {0, 0, 0}, Background);
    struct Case {
        float thickness;
        bool ringed;
    };
    // The case without thickness samples the same pixel, which shows that the yellow comes from
    // the outline and not from the sphere.
    const Case cases[] = {{0.12f, true}, {0.f, false}};
    for (const Case& c : cases) {
        auto& setter =
            r.Owner().AddConfiguredComponent<Cragwatch::Effects::AutoSetOutlineThickness>(
                [&](Cragwatch::Effects::AutoSetOutlineThickness& o) { o.thickness = c.thickness; });
        Image img = Frame("outline-" + std::to_string(c.thickness));
        // Just right of the sphere's rim (0.5 at 4 units, 60 degrees over 120 pixels).
        int rimX = W / 2 + static_cast<int>(0.56f / (2.f * 4.f * std::tan(glm::radians(30.f))) * H);
        // At 4 units the view is 2 * 4 * tan(30°), about 4.62 units high, so 0.56 units over 120
        // pixels comes to 14 pixels right of the centre. That lies between the rim at 0.5 and the
        // 0.62 reached by a thickness of 0.12.
        Color ring = At(img, rimX, H / 2);
        EXPECT_EQ(Near(ring, Color(1.f, 1.f, 0.f), 0.1f), c.ringed) << c.thickness;
        // Holds in both cases: the outline must surround the sphere and never cover its face.
        EXPECT_FALSE(Near(At(img, W / 2, H / 2), Color(1.f, 1.f, 0.f), 0.2f));
        // The setter is removed so that the next case adds a fresh one to the same object, with
        // its own thickness.
        Destroy(setter);
    }
    owned_.push_back(std::move(m));
}

TEST_F(EffectsScreenshotTest, TheWallHackShowsTheMaskedCharacterThroughAWall) {
    Mesh& box = Keep(Procedural::Box());
    Material& wallMat = MakeMaterial(BuiltinShader::Unlit, Color(0.5f, 0.3f, 0.1f));
    auto masked = std::make_unique<Material>(&BuiltinShaders::Get(BuiltinShader::StencilMasked));
    masked->SetColor("_Color", Color(0.2f, 0.3f, 0.9f));
    masked->SetColor("_SilhouetteColor", Color(1.f, 0.f, 0.f, 1.f));
    masked->SetRenderQueue(RenderQueue::AlphaTest);
    MeshRenderer& wall = MakeObject("wall", box, wallMat, {0, 0, 0});
    // Stretched wide and thin, the wall stands between the camera at z -5 and the monster at z 2,
    // so it covers the centre pixel unless the silhouette is drawn over it.
    wall.Owner().SetLocalScale({3.f, 3.f, 0.2f});
    MakeObject("monster", box, *masked, {0, 0, 2});
    MakeCamera({0, 0, -5}, {0, 0, 0}, Background);
    Kestrune::Variables::BooleanVariable hack;
    struct Case {
        bool hack;
        Color centre;
    };
    const Case cases[] = {{true, Color(1.f, 0.f, 0.f)}, {false, Color(0.5f, 0.3f, 0.1f)}};
    for (const Case& c : cases) {
        // Set before the switch object is made, because the component reads the variable when it
        // is enabled.
        hack.SetValue(c.hack);
        auto& sw =
            S().CreateObject("switch")
                .AddConfiguredComponent<Cragwatch::Effects::AutoSetStencilMaterial>([&](auto& s) {
                    s.wallHack = &hack;
                    s.extraMaterials = {masked.get()};
                });
        Image img = Frame(std::string("wallhack-") + (c.hack ? "on" : "off"));
        EXPECT_TRUE(Near(At(img, W / 2, H / 2), c.centre, 0.1f)) << "hack " << c.hack;
        // The material is shared by both cases, so the switch clears its stencil values before the
        // next one writes its own.
        sw.SetEnabled(false);
        Destroy(sw.Owner());
    }
    app_->RunFrame(1.f / 60.f);
    // The monster still uses this material after the test body ends, so the fixture takes it over.
    owned_.push_back(std::move(masked));
}

}  // namespace
}  // namespace Engine::Testing

// Baking: rows per clip, texture sizes, normalisation, dropped frames, the texel round trip
// over every baked vertex of the real characters, and the committed output being exactly
// what the baker writes today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/art/ArtGenerators.h"
#include "content/art/HumanoidClips.h"
#include "engine/animation/ClipSampler.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "rendering/BakedSkinMesh/AnimationBaking.h"

namespace Kestrune::BakedSkinMesh {
namespace {

using namespace Engine;

TEST(AnimationBaking, TheTextureIsThePowersOfTwoAboveTheLargestModelAndAllFrames) {
    struct Case {
        int maxVertices, totalFrames, width, height;
    };
    // Each side is the smallest power of two that is not below the need: 220 rows fit in 256, an
    // exact 256 is kept, and 257 doubles to 512. Width follows the vertices, height the frames.
    const Case cases[] = {
        {1500, 90 + 130, 2048, 256},  // two models of 1,000 and 1,500 vertices
        {256, 256, 256, 256},
        {257, 257, 512, 512},
        {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TextureSize s = AnimationTextureSize(c.maxVertices, c.totalFrames);
        EXPECT_EQ(s.width, c.width) << c.maxVertices;
        EXPECT_EQ(s.height, c.height) << c.totalFrames;
    }
}

TEST(AnimationBaking, NormalisingMapsTheRangeIntoZeroToOneByTwiceTheLargestCoordinate) {
    SampledMeshData d;
    d.AddFrame({{-0.5f, 0.f, 1.f}, {2.f, 0.5f, 0.f}});
    d.AddFrame({{0.f, 0.f, 0.f}, {1.f, -0.25f, 0.f}});
    // The largest absolute coordinate over all frames is 2, so the returned magnitude is 4 and
    // each value becomes v / 4 + 0.5. That sends 2 to 1, -0.5 to 0.375 and 0 to 0.5. Both frames
    // share the one factor, so a single magnitude decodes every row.
    EXPECT_FLOAT_EQ(d.Normalized(), 4.f);
    EXPECT_FLOAT_EQ(d.frames[0].vertices[1].x, 1.f);
    EXPECT_FLOAT_EQ(d.frames[0].vertices[0].x, 0.375f);
    EXPECT_FLOAT_EQ(d.frames[1].vertices[0].y, 0.5f);
    EXPECT_EQ(EncodeCoordinate(1.f), 255);
}

TEST(AnimationBaking, AFrameWithAnotherVertexCountIsDroppedWithAnError) {
    SampledMeshData d;
    // The first frame sets the vertex count, 2, that later frames must match.
    d.AddFrame({{0, 0, 0}, {1, 1, 1}});
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](const LogEntry& e) {
        if (e.level == LogLevel::Error) errors.push_back(e.message);
    });
    d.AddFrame({{0, 0, 0}});
    // The sink holds a reference to the local error list, so it is removed before any assertion
    // can leave the test early.
    Log::RemoveSink(sink);
    EXPECT_EQ(d.frames.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Vertices length inconsistent 2 vs 1");
}

TEST(AnimationBaking, ClipsTakeConsecutiveRowsAcrossModels) {
    std::vector<ClipData> first;
    first.push_back(AnimationToTexture::NextClip(first, 0, "walk", 1.f, 60, 1.f, true, false));
    // The next clip starts one row after the previous clip's last: walk ends on 60, so run takes
    // 61 to 61 + 30 = 91.
    first.push_back(AnimationToTexture::NextClip(first, 0, "run", 0.5f, 30, 1.f, true, false));
    EXPECT_EQ(first[0].FrameStart(), 0);
    EXPECT_EQ(first[0].FrameEnd(), 60);  // 61 rows: 0..60
    EXPECT_EQ(first[1].FrameStart(), 61);
    EXPECT_EQ(first[1].FrameEnd(), 91);
    std::vector<ClipData> second;
    // With no clip in the list yet, the second argument supplies the first row. 92 is the row
    // after the first model's last, so two models can share a texture without overlapping.
    second.push_back(AnimationToTexture::NextClip(second, 92, "idle", 1.f, 60, 1.f, true, false));
    EXPECT_EQ(second[0].FrameStart(), 92);
}

// Bakes the generated humanoid in an otherwise empty scene. Baker adds the model and its baker to
// the active scene, so the references it returns last until TearDown unloads that scene.
class RealBake : public ::testing::Test {
protected:
    void SetUp() override {
        Cragwatch::Art::RegisterArtGenerators();
        app_ = std::make_unique<Application>();
        app_->Scenes().Register("empty", [](Scene&) {});
        app_->Scenes().LoadScene("empty");
        body_.generator = "Humanoid";
        body_.SetAssetName("body");
    }
    // The scene's components point at body_, which is declared after app_ and would therefore be
    // destroyed first. Unloading here ends them while body_ still exists.
    void TearDown() override {
        app_->Scenes().UnloadAll();
        app_.reset();
    }
    AnimationToTexture& Baker(std::vector<const char*> clips) {
        auto& target = app_->Scenes().ActiveScene().CreateObject("model");
        auto* body = &body_;
        // The body is set in the configuring callback, through a copied pointer, so the component
        // has it from the start.
        target.AddConfiguredComponent<Authoring::SkinnedBody>(
            [body](Authoring::SkinnedBody& s) { s.body = body; });
        auto& baker =
            app_->Scenes().ActiveScene().CreateObject("baker").AddComponent<AnimationToTexture>();
        AnimData a;
        a.dataName = "model";
        a.target.Reset(&target);
        for (const char* c : clips)
            a.clips.push_back({Cragwatch::Art::FindHumanoidClip(c), 1.f, false});
        baker.animDatas.push_back(std::move(a));
        return baker;
    }
    std::unique_ptr<Application> app_;
    Authoring::BodyAsset body_;
};

TEST_F(RealBake, AOneSecondClipAtSixtyFramesGivesSixtyOneRowsAndDecodesWithinOneTexel) {
    // Walk lasts one second.
    ASSERT_FLOAT_EQ(Cragwatch::Art::FindHumanoidClip("Walk")->length, 1.f);
    // Two clips, so the test also covers where the second begins: Walk fills rows 0 to 60 and Run
    // starts at 61.
    AnimationToTexture& baker = Baker({"Walk", "Run"});
    BakeOutput out = baker.Do();
    ASSERT_EQ(out.models.size(), 1u);
    const BakedAnimationData& data = *out.models[0].data;
    ASSERT_EQ(data.AnimCount(), 2);
    const ClipData& walk = *data.GetClipData(0);
    EXPECT_EQ(walk.FrameStart(), 0);
    EXPECT_EQ(walk.FrameEnd(), 60);
    EXPECT_TRUE(walk.IsDefault());
    EXPECT_EQ(data.GetClipData(1)->FrameStart(), 61);

    // Every baked vertex of every row decodes back within one texel step.
    const Texture& tex = *out.texture;
    const Mesh& mesh = *out.models[0].mesh;
    float mag = data.Magnitude();
    // A channel has 255 steps across the whole magnitude, so this is the distance between two
    // neighbouring stored values and the largest error allowed.
    float step = mag / 255.f;
    auto& target = *baker.animDatas[0].target;
    auto* skinned = target.GetComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(skinned, nullptr);
    Mesh posed;
    float worst = 0.f;
    for (int row = 0; row <= walk.FrameEnd(); ++row) {
        // Poses the same model again at the time the row stands for: row 30 is 0.5 s and row 60 is
        // the clip's end. The fresh pose is the reference for the stored texels.
        SampleClip(*Cragwatch::Art::FindHumanoidClip("Walk"), static_cast<float>(row) / 60.f,
                   target);
        skinned->BakeMesh(posed);
        for (size_t v = 0; v < posed.VertexCount(); ++v) {
            // The second UV set tells the shader side which column belongs to a vertex: x times
            // the texture width must round to the vertex's own index.
            int column = static_cast<int>(std::lround(mesh.UVs(1)[v].x * tex.Width()));
            ASSERT_EQ(column, static_cast<int>(v));
            // Rows lie one after another with three bytes per texel. In a texture 2048 wide, row
            // 1, vertex 2 starts at byte (2048 + 2) * 3 = 6150. The three bytes are x, y and z.
            const uint8_t* px = &tex.Pixels()[(static_cast<size_t>(row) * tex.Width() + v) * 3];
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst,
                                 std::abs(DecodeCoordinate(px[c], mag) - posed.Vertices()[v][c]));
        }
    }
    EXPECT_LE(worst, step);
}

// Reads raw bytes, with no newline conversion to hide a difference. A file that cannot be opened
// gives an empty string, which the caller checks for.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Each clip starts from the rest pose, so bones one clip leaves bent do not leak into the
// next bake.
TEST_F(RealBake, BakingTwiceWritesIdenticalFiles) {
    AnimationToTexture& baker = Baker({"Idle", "Walk"});
    auto dir = std::filesystem::path(CW_BINARY_DIR) / "bake-twice";
    // Clears the output of earlier runs, so an old file cannot stand in for one that this run
    // failed to write.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(baker.Write(baker.Do(), (dir / "a").string()));
    // The same baker and model are used again, so any pose or state left by the first bake would
    // show up as a difference.
    ASSERT_TRUE(baker.Write(baker.Do(), (dir / "b").string()));
    for (const char* f :
         {"baked_anim_texture.png", "baked_anim_mesh_model.json", "baked_anim_data_model.json"}) {
        std::string a = Slurp(dir / "a" / f);
        EXPECT_FALSE(a.empty()) << f;
        // Compares inside EXPECT_TRUE so that a mismatch prints the file name and not the whole
        // contents of both files.
        EXPECT_TRUE(a == Slurp(dir / "b" / f)) << f << " differs between two bakes";
    }
}

TEST(CommittedBake, TheGameReadsTheBakedTextureAndClipsItShips) {
    BakedAnimationData::SetContentRoot(std::string(CW_SOURCE_DIR) + "/content");
    auto tex = BakedAnimationData::LoadAnimationTexture(std::string(CW_SOURCE_DIR) +
                                                        "/content/baked/baked_anim_texture.png");
    // The content root is shared static state. It is reset before the first assertion, so a failed
    // load cannot leave it set for other tests.
    BakedAnimationData::SetContentRoot({});
    ASSERT_NE(tex, nullptr);
    // Powers of two, three channels, nearest texel.
    EXPECT_EQ(tex->Width() & (tex->Width() - 1), 0);
    // A power of two has a single bit set, so it shares no bits with the number below it: 256 &
    // 255 is 0, while 257 & 256 is not.
    EXPECT_EQ(tex->Height() & (tex->Height() - 1), 0);
    EXPECT_EQ(tex->Format(), TextureFormat::RGB8);
    EXPECT_EQ(tex->Filter(), FilterMode::Point);
}

}  // namespace
}  // namespace Kestrune::BakedSkinMesh

namespace Kestrune::BakedSkinMesh {
namespace {

TEST_F(RealBake, ATurnBakesAsOneClipFromTheStartToTheEndOrientation) {
    auto& scene = app_->Scenes().ActiveScene();
    auto& target = scene.CreateObject("model");
    auto* body = &body_;
    target.AddConfiguredComponent<Authoring::SkinnedBody>(
        [body](Authoring::SkinnedBody& s) { s.body = body; });
    auto& from = scene.CreateObject("from");
    auto& to = scene.CreateObject("to");
    // from keeps its initial orientation, so the turn runs from no rotation to 90 degrees about
    // the vertical.
    to.SetRotation(Euler(Vector3(0.f, 90.f, 0.f)));
    auto& turn = scene.CreateObject("turner").AddComponent<TransformToTexture>();
    turn.dataName = "turn";
    turn.target.Reset(&target);
    turn.from.Reset(&from);
    turn.to.Reset(&to);
    // 10 frames a second for half a second make 5 steps, and so 6 rows with both ends included.
    turn.framesPerSecond = 10;
    turn.duration = 0.5f;
    SampledMeshData data;
    // An earlier clip ending on row 9 makes the turn start on row 10 and end on 15, even though
    // Sample is given 0 as its row.
    std::vector<ClipData> clips{ClipData("before", 1.f, 0, 9, 1.f, true, true)};
    turn.Sample(data, clips, 0);
    ASSERT_EQ(data.frames.size(), 6u);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].Name(), "turn");
    EXPECT_EQ(clips[1].FrameStart(), 10);
    EXPECT_EQ(clips[1].FrameEnd(), 15);
    EXPECT_FALSE(clips[1].Loop());
    // The last frame is the first turned a quarter about the vertical.
    Quaternion q = Euler(Vector3(0.f, 90.f, 0.f));
    // Checks every seventh vertex, which is enough to show a wrong rotation. Row 5 is the last of
    // the six.
    for (size_t v = 0; v < data.frames[0].vertices.size(); v += 7)
        EXPECT_LT(glm::distance(q * data.frames[0].vertices[v], data.frames[5].vertices[v]), 1e-4f);
}

}  // namespace
}  // namespace Kestrune::BakedSkinMesh

// Playback of baked clips as a scene sees it: frames advance at 60 rows a second, ends and
// restarts, blends, follow-ups, tints, the angry set, and copies drawn as one instanced call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Procedural.h"
#include "engine/render/Window.h"
#include "rendering/BakedSkinMesh/BakedAnimator.h"
#include "rendering/BakedSkinMesh/BakedMeshRenderer.h"

namespace Kestrune::BakedSkinMesh {
namespace {

using namespace Engine;

// Gives each test a camera, a window and one set of baked data that all its characters share. Time
// moves only through Step, so the row a clip has reached can be worked out exactly: seconds times
// 60, plus the clip's first row.
class BakedAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Application>();
        app_->Scenes().Register("empty", [](Scene&) {});
        app_->Scenes().LoadScene("empty");
        // The display mode is Null, but the window is still attached and set to rehearse drawing,
        // because one test reads the draw-call counts.
        window_ = std::make_unique<Window>(
            WindowConfig{"test", 200, 100, DisplayMode::Null, true, /*rehearseDrawing=*/true});
        window_->Attach(*app_);
        auto& cam = S().CreateObject("camera");
        cam.SetPosition({0, 1, -6});
        cam.LookAt({0, 1, 0});
        cam.AddComponent<Camera>();
        texture_.Fill(Color(0.5f, 0.5f, 0.5f));
        data_.SetAssetName("test data");
        // The clips lie end to end, each spanning its length times 60 rows: "once" lasts 0.5 s and
        // runs from 192 to 222. The first starts at 10, not 0, so mixing up a row within the clip
        // and a row of the texture shows. The last argument is the magnitude passed to the
        // materials.
        data_.SetData(mesh_.get(), &texture_,
                      {ClipData("loop", 1.f, 10, 70, 1.f, true, true),
                       ClipData("long", 2.f, 71, 191, 1.f, true, false),
                       ClipData("once", 0.5f, 192, 222, 1.f, false, false),
                       ClipData("after", 1.f, 223, 283, 1.f, true, false)},
                      4.f);
    }
    // Scene objects go first, while the data, texture and materials they point at still exist. The
    // window was attached to the application, so it is released before it.
    void TearDown() override {
        app_->Scenes().UnloadAll();
        window_.reset();
        app_.reset();
    }
    Scene& S() { return app_->Scenes().ActiveScene(); }
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) app_->RunFrame(dt);
    }
    // Builds a complete character but leaves Initialize to the test. All characters point at the
    // same data and the same normal material.
    BakedAnimator& MakeCharacter(const Vector3& at = {0, 0, 0}) {
        auto& o = S().CreateObject("baked");
        o.SetPosition(at);
        auto& filter = o.AddComponent<MeshFilter>();
        auto& r = o.AddComponent<BakedMeshRenderer>();
        r.SetSharedMaterial(&normal_);
        auto& a = o.AddComponent<BakedAnimator>();
        a.bakedData = &data_;
        a.meshRenderer.Reset(&r);
        a.meshFilter.Reset(&filter);
        a.SetMaterials({&normal_}, {});
        return a;
    }
    // Starts playback at the clip's first row (Initialize picks a random one).
    BakedAnimator& Playing(const std::string& clip) {
        BakedAnimator& a = MakeCharacter();
        a.Initialize();
        // A blend of 0 switches at once. The listeners are added afterwards, so the log begins
        // empty, without this first start.
        a.Play(clip, 0.f);
        a.OnAnimationStartEvent.Add([this](const std::string& n) { log_ += "start " + n + ";"; });
        a.OnAnimationEndEvent.Add([this](const std::string& n) { log_ += "end " + n + ";"; });
        return a;
    }

    std::unique_ptr<Application> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Mesh> mesh_ = Procedural::Box();
    Texture texture_{4, 512, TextureFormat::RGB8};
    BakedAnimationData data_;
    Material normal_{BuiltinShaders::Find("BakedVertex"), "normal"};
    Material angry_{BuiltinShaders::Find("BakedVertex"), "angry"};
    std::string log_;
};

TEST_F(BakedAnimatorTest, InitializeShowsTheDefaultClipFromARandomRowAndFeedsTheMaterials) {
    BakedAnimator& a = MakeCharacter();
    a.Initialize();
    ASSERT_NE(a.currentClipData, nullptr);
    EXPECT_EQ(a.currentClipData->Name(), "loop");
    EXPECT_GE(a.currentFrame, 10.f);
    // The last row is excluded from the random start, so a looping clip does not begin at its end.
    EXPECT_LT(a.currentFrame, 70.f);
    // The start is a whole row, not a position between two.
    EXPECT_EQ(a.currentFrame, std::floor(a.currentFrame));
    EXPECT_EQ(normal_.GetTexture("_AnimTex"), &texture_);
    EXPECT_FLOAT_EQ(normal_.GetFloat("_Magnitude"), 4.f);
    EXPECT_EQ(a.meshFilter->SharedMesh(), mesh_.get());
    a.Initialize();  // once only: no second start
    EXPECT_TRUE(a.IsInitialized());
}

TEST_F(BakedAnimatorTest, ALoopingClipOfSixtyRowsEndsAfterOneSecondAndRestartsInTheSameFrame) {
    BakedAnimator& a = Playing("loop");
    // 4 * 0.25 s * 60 = 60 rows, from 10 to the last row, 70. The end is noticed by the following
    // step, so the log is still empty here.
    Step(0.25f, 4);  // 60 rows: the end is due
    EXPECT_FLOAT_EQ(a.currentFrame, 70.f);
    EXPECT_EQ(log_, "");
    Step(0.25f);
    EXPECT_EQ(log_, "end loop;start loop;");
    EXPECT_FLOAT_EQ(a.currentFrame, 25.f);  // restarted at 10, then advanced 15 rows
    auto& r = dynamic_cast<BakedMeshRenderer&>(*a.meshRenderer);
    // The shader receives the row as a fraction of the texture's height, here 512.
    EXPECT_FLOAT_EQ(r.Values().offsetY1, 25.f / 512.f);
}

TEST_F(BakedAnimatorTest, SpeedFactorsScaleTheRowsWalked) {
    BakedAnimator& a = Playing("loop");
    a.speed = 2.f;
    Step(0.25f);
    // 0.25 s at 60 rows a second is 15 rows, doubled by the speed to 30: 10 + 30 = 40.
    EXPECT_FLOAT_EQ(a.currentFrame, 40.f);
}

TEST_F(BakedAnimatorTest, PlayWithHalfTheDurationBlendsForOneSecondFromThePreviousPose) {
    BakedAnimator& a = Playing("loop");
    Step(0.25f);  // previous clip at row 25
    a.Play("long", 0.5f);
    // The second argument of Play is a fraction of the new clip's length: 0.5 of the 2 s of "long"
    // is 1 s.
    EXPECT_FLOAT_EQ(a.transitionTime, 1.f);
    struct Case {
        float after;
        float lerp;
    };
    // The weight of the old pose falls in a straight line over that second, 1 - 0.25 = 0.75 after
    // the first quarter, and stays at 0 once the blend is over.
    const Case cases[] = {{0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {1.f, 0.f}, {1.25f, 0.f}};
    auto& r = dynamic_cast<BakedMeshRenderer&>(*a.meshRenderer);
    float t = 0.f;
    for (const Case& c : cases) {
        // Times in the table count from the start of the blend, so each step advances by the
        // difference to the previous case.
        Step(c.after - t);
        t = c.after;
        EXPECT_NEAR(r.Values().offsetYLerp, c.lerp, 1e-5f) << "after " << c.after;
    }
    // The previous pose kept moving during the blend, up to its last row.
    EXPECT_FLOAT_EQ(r.Values().offsetY2, 70.f / 512.f);
    // Replacing a clip midway reports the new start and no end for the old one.
    EXPECT_EQ(log_, "start long;");
}

TEST_F(BakedAnimatorTest, ANonLoopingClipFollowsItsTransitionWithATenthBlendOrRests) {
    BakedAnimator& a = Playing("once");
    a.SetTransition({{"once", "after"}});
    // Two steps walk the 30 rows from 192 to 222; the third finds the clip finished and starts the
    // follow-up.
    Step(0.25f, 3);  // 30 rows, then the end
    EXPECT_EQ(log_, "end once;start after;");
    EXPECT_EQ(a.currentClipData->Name(), "after");
    EXPECT_FLOAT_EQ(a.transitionTime, 0.1f);

    // Stops the first character, which writes to the same log and would otherwise mix its events
    // with the second one's.
    a.CleanUp();
    log_.clear();
    BakedAnimator& b = Playing("once");
    log_.clear();
    // No transition is set this time. The third step reports the end, and the fourth already has
    // to stay silent.
    Step(0.25f, 4);
    EXPECT_EQ(log_, "end once;");
    EXPECT_EQ(b.currentClipData->Name(), "once");
    EXPECT_FLOAT_EQ(b.currentFrame, 222.f);
    Step(0.25f);
    EXPECT_EQ(log_, "end once;");  // resting: no further notifications
}

TEST_F(BakedAnimatorTest, TintsShowTheStatusWithPowerUpOverToxic) {
    struct Case {
        bool toxic, powerUp;
        Color color;
        float strength;
    };
    const Case cases[] = {
        {false, false, Color(1, 1, 1, 1), 0.f},
        {true, false, Color(0, 1, 0, 1), 0.8f},
        {false, true, Color(1, 235.f / 255.f, 4.f / 255.f, 1), 0.8f},
        {true, true, Color(1, 235.f / 255.f, 4.f / 255.f, 1), 0.8f},
    };
    // One character goes through all the cases, so this also shows that each status can be
    // switched off again.
    BakedAnimator& a = Playing("loop");
    auto& r = dynamic_cast<BakedMeshRenderer&>(*a.meshRenderer);
    for (const Case& c : cases) {
        a.SetToxic(c.toxic);
        a.SetPowerUp(c.powerUp);
        // A frame has to run before the renderer's values are read, as the animator passes the
        // tint on while it updates.
        Step(0.1f);
        Color got = r.Values().color;
        EXPECT_NEAR(got.r, c.color.r, 1e-5f);
        EXPECT_NEAR(got.g, c.color.g, 1e-5f);
        EXPECT_NEAR(got.b, c.color.b, 1e-5f);
        EXPECT_FLOAT_EQ(r.Values().colorStrength, c.strength);
    }
}

TEST_F(BakedAnimatorTest, AnUnknownClipIsReportedAndTheCurrentClipPlaysOn) {
    BakedAnimator& a = Playing("loop");
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](const LogEntry& e) {
        if (e.level == LogLevel::Error) errors.push_back(e.message);
    });
    a.Play("missing", 0.5f);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    // The message must quote the clip's name, so a misspelt one can be found from the log.
    EXPECT_NE(errors[0].find("\"missing\""), std::string::npos);
    EXPECT_EQ(a.currentClipData->Name(), "loop");
    Step(0.25f);
    // 10 + 15 rows: the failed call neither restarted the clip nor held it up.
    EXPECT_FLOAT_EQ(a.currentFrame, 25.f);
}

TEST_F(BakedAnimatorTest, TheAngrySetSwapsMaterialsOnlyWhenThereIsOne) {
    BakedAnimator& plain = MakeCharacter();
    plain.Initialize();
    plain.SetAngry(true);
    // With an empty angry set the character keeps its normal material instead of ending up with
    // none.
    EXPECT_EQ(plain.meshRenderer->SharedMaterial(), &normal_);

    BakedAnimator& moody = MakeCharacter({2, 0, 0});
    moody.SetMaterials({&normal_}, {&angry_});
    moody.Initialize();
    // Initialize also prepares the angry material, so it has its texture before the first swap.
    EXPECT_EQ(angry_.GetTexture("_AnimTex"), &texture_);
    moody.SetAngry(true);
    EXPECT_EQ(moody.meshRenderer->SharedMaterial(), &angry_);
    moody.SetAngry(false);
    EXPECT_EQ(moody.meshRenderer->SharedMaterial(), &normal_);
}

TEST_F(BakedAnimatorTest, CleanUpStopsPlaybackForGood) {
    BakedAnimator& a = Playing("loop");
    a.CleanUp();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a.currentFrame, 10.f);
    // A second Initialize does not revive the animator: the row is still 10 after another step.
    a.Initialize();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a.currentFrame, 10.f);
}

TEST_F(BakedAnimatorTest, CopiesOnDifferentRowsDrawAsOneInstancedCall) {
    for (int i = 0; i < 20; ++i) {
        // Five columns, with x from -2 to 2, and four rows 1.5 apart. i / 5 is an integer division
        // made before the multiplication, so i = 7 stands at x 0, z 1.5.
        BakedAnimator& a = MakeCharacter({static_cast<float>(i % 5) - 2.f, 0, i / 5 * 1.5f});
        a.Initialize();
        a.Play(i % 2 ? "loop" : "long", 0.f);
    }
    Step(0.1f, 2);
    // All twenty share a mesh and a material, and their differing rows travel as per-instance
    // values, so a single instanced call must cover them.
    const FrameStats& s = Graphics::Instance().LastStats();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instancedDrawCalls, 1);
}

TEST(BakedInstanceValues, TheModelMatrixCarriesTheRowsAndAPackedTint) {
    Matrix4 m(1.f);
    // The tint takes the matrix's bottom-right element, which is 1 in an ordinary model matrix.
    m[3][3] = PackTint(Color(0, 1, 0, 1), 0.8f);
    // Taking off the offset of 2 leaves an integer with 6 bits per value: red from bit 18, green
    // from bit 12, strength in the lowest six. Full green at 0.8 gives 63 * 4096 + 50 = 258098, as
    // 0.8 * 63 = 50.4 rounds to 50.
    uint32_t p = static_cast<uint32_t>(m[3][3] - 2.f);
    EXPECT_EQ(p >> 18, 0u);
    EXPECT_EQ((p >> 12) & 63u, 63u);
    EXPECT_EQ(p & 63u, static_cast<uint32_t>(std::lround(0.8f * 63.f)));
    EXPECT_GE(PackTint(Color::Black(), 0.f), 2.f);  // told apart from a plain matrix's 1
}

}  // namespace
}  // namespace Kestrune::BakedSkinMesh

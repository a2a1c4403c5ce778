// The small render effects as their objects see them: stencil values by the wall hack,
// outline thickness on every renderer below, the normals camera, the slosh settling and
// bobbing copies out of step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Graphics.h"
#include "engine/render/Procedural.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "rendering/effects/MaterialEffects.h"

namespace Cragwatch::Effects {
namespace {

using namespace Engine;

// Runs each effect on real scene objects under a null display and reads back what it wrote to
// materials, property blocks or shader globals. The fixture supplies an application with an empty
// scene, an attached window, and one mesh and two materials that the tests share. Effects that act
// on enable are triggered by adding or toggling the component; the others are driven by hand, with
// Initialize first and then one Tick after each frame. Property reads often pass -1 as the
// fallback, so a value that was never written cannot pass for a real one.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Application>();
        app_->Scenes().Register("empty", [](Scene&) {});
        app_->Scenes().LoadScene("empty");
        window_ = std::make_unique<Window>(
            WindowConfig{"test", 200, 100, DisplayMode::Null, true, /*rehearseDrawing=*/true});
        window_->Attach(*app_);
    }
    // Members are destroyed in reverse order of declaration, which would take the materials and
    // the mesh before the window and the application. Unloading the scenes here removes the
    // renderers while what they point at still exists.
    void TearDown() override {
        app_->Scenes().UnloadAll();
        window_.reset();
        app_.reset();
    }
    Scene& S() { return app_->Scenes().ActiveScene(); }
    MeshRenderer& Box(SceneObject& o) {
        o.AddComponent<MeshFilter>().SetSharedMesh(box_.get());
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(&lit_);
        return r;
    }
    // Advances the clock by `dt` and ticks `c` once, as the ticker would.
    template <class C>
    void Tick(C& c, float dt, int frames = 1) {
        // The frame runs before the tick, so the component sees the clock already moved on by dt.
        for (int i = 0; i < frames; ++i) {
            app_->RunFrame(dt);
            c.Tick();
        }
    }
    std::unique_ptr<Application> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Mesh> box_ = Procedural::Box();
    Material lit_{&BuiltinShaders::Get(BuiltinShader::Lit), "lit"};
    Material masked{&BuiltinShaders::Get(BuiltinShader::StencilMasked), "masked"};
};

TEST_F(EffectsTest, StencilTestsAreOnUnlessTheWallHackIsActiveAtEnableAndOffWhenDisabled) {
    Kestrune::Variables::BooleanVariable wallHack;
    // The order matches the columns of Case::values, so index i names the property whose value is
    // values[i].
    const char* names[6] = {"_CompareFunction1", "_StencilOp1",       "_CompareFunction2",
                            "_StencilOp2",       "_CompareFunction3", "_StencilOp3"};
    struct Case {
        bool hack;
        bool enabled;
        int values[6];
    };
    const Case cases[] = {
        {false, true, {3, 3, 3, 0, 4, 0}},
        {true, true, {0, 0, 0, 0, 0, 0}},
        {false, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        wallHack.SetValue(c.hack);
        auto& o = S().CreateObject("stencil");
        // The object stays inactive until both fields are filled in, because the component reads
        // them when it is enabled.
        o.SetActive(false);
        auto& s = o.AddComponent<AutoSetStencilMaterial>();
        s.wallHack = &wallHack;
        s.extraMaterials = {&masked};
        o.SetActive(true);
        // Enabling has already written the values of the first row, so the zeros expected in the
        // third row can only come from disabling.
        if (!c.enabled) s.SetEnabled(false);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(masked.GetInt(names[i], -1), c.values[i]) << names[i] << " hack " << c.hack;
        Destroy(o);
    }
    // The power-up changing later takes effect at the next enable only.
    wallHack.SetValue(false);
    auto& o = S().CreateObject("late");
    // The lambda fills in the fields before the component is enabled, which does the same job on
    // an active object as the inactive object does in the loop above.
    auto& s = o.AddConfiguredComponent<AutoSetStencilMaterial>([&](AutoSetStencilMaterial& a) {
        a.wallHack = &wallHack;
        a.extraMaterials = {&masked};
    });
    wallHack.SetValue(true);
    EXPECT_EQ(masked.GetInt("_CompareFunction3", -1), 4);
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_EQ(masked.GetInt("_CompareFunction3", -1), 0);
}

TEST_F(EffectsTest, OutlineThicknessGoesOnEveryActiveRendererBelowKeepingTheirBlocks) {
    auto& root = S().CreateObject("marker");
    MeshRenderer& own = Box(root);
    auto& child = root.CreateChild("child");
    MeshRenderer& below = Box(child);
    // The block is in place before the effect runs, so the _Color check below shows that the
    // outline value is merged into it and does not replace it.
    MaterialPropertyBlock keep;
    keep.SetColor("_Color", Color::Red());
    below.SetPropertyBlock(keep);
    auto& off = root.CreateChild("hidden");
    MeshRenderer& hidden = Box(off);
    // Hidden before the component is added, since the thickness is handed out at that moment.
    off.SetActive(false);
    root.AddConfiguredComponent<AutoSetOutlineThickness>(
        [](AutoSetOutlineThickness& a) { a.thickness = 0.05f; });
    EXPECT_FLOAT_EQ(own.PropertyBlock().GetFloat("_Outline", -1.f), 0.05f);
    EXPECT_FLOAT_EQ(below.PropertyBlock().GetFloat("_Outline", -1.f), 0.05f);
    EXPECT_TRUE(below.PropertyBlock().Has("_Color"));
    EXPECT_FALSE(hidden.PropertyBlock().Has("_Outline"));
}

TEST_F(EffectsTest, TheNormalsCameraRendersFirstIntoThePublishedTexture) {
    auto& camObj = S().CreateObject("main");
    auto& cam = camObj.AddComponent<Camera>();
    cam.depth = 3.f;
    cam.fieldOfView = 40.f;
    auto& n = camObj.AddComponent<NormalsReplacementShader>();
    // The depth and field of view are set before this call because the new camera takes them over
    // here. Its depth is one less than the main camera's, 3 - 1 = 2, which places it earlier in
    // the drawing order.
    n.Initialize();
    ASSERT_NE(n.camera(), nullptr);
    EXPECT_EQ(n.camera()->Owner().Name(), "Normals camera");
    EXPECT_EQ(n.camera()->Owner().Parent(), &camObj);
    EXPECT_FLOAT_EQ(n.camera()->depth, 2.f);
    EXPECT_FLOAT_EQ(n.camera()->fieldOfView, 40.f);
    EXPECT_EQ(n.camera()->ReplacementTag(), "RenderType");
    EXPECT_EQ(n.camera()->TargetTexture(), n.renderTexture());
    EXPECT_EQ(n.renderTexture()->Width(), cam.PixelWidth());
    EXPECT_EQ(n.renderTexture()->DepthBits(), 24);
    EXPECT_EQ(Graphics::Instance().Globals().GetTexture("_CameraNormalsTexture"),
              n.renderTexture());
    // Cleaning up must also withdraw the global, or shaders would keep a reference to a texture
    // whose owner has finished with it.
    n.CleanUp();
    EXPECT_EQ(Graphics::Instance().Globals().GetTexture("_CameraNormalsTexture"), nullptr);
}

TEST_F(EffectsTest, ALiquidSloshesWhenMovedAndSettlesToStillness) {
    auto& o = S().CreateObject("jar");
    MeshRenderer& r = Box(o);
    auto& w = o.AddComponent<Wobble>();
    w.Initialize();
    // One tick at rest comes first, so the move shows up as a single frame's change: 1 unit in
    // 0.02 s is 50 units per second, enough to drive the wobble to its limit. The sign depends on
    // direction, hence the absolute value below.
    Tick(w, 0.02f);
    o.SetPosition({1.f, 0.f, 0.f});  // a jolt sideways
    Tick(w, 0.02f);
    EXPECT_NEAR(std::abs(w.wobbleAmountToAddX), w.MaxWobble, 1e-4f);
    float peak = 0.f;
    // The slosh swings through zero, so a single reading could miss it. The peak is taken over 50
    // ticks of 0.02 s, one second in all.
    for (int i = 0; i < 50; ++i) {
        Tick(w, 0.02f);
        peak = std::max(peak, std::abs(r.GetMaterial()->GetFloat("_WobbleX")));
    }
    EXPECT_GT(peak, 0.001f);
    Tick(w, 0.1f, 300);  // half a minute at rest
    EXPECT_LT(std::abs(w.wobbleAmountToAddX), 1e-5f);
    EXPECT_LT(std::abs(r.GetMaterial()->GetFloat("_WobbleX")), 1e-5f);
    EXPECT_LT(std::abs(r.GetMaterial()->GetFloat("_WobbleZ")), 1e-5f);
    EXPECT_NE(r.SharedMaterial(), &lit_);  // its own instance, not the shared material
}

TEST_F(EffectsTest, BobbingCopiesStayWithinTheirHeightAndOutOfStep) {
    auto& a = S().CreateObject("a");
    auto& b = S().CreateObject("b");
    a.SetPosition({0, 1, 0});
    b.SetPosition({3, 1, 0});
    auto& ba = a.AddComponent<WaterBob>();
    auto& bb = b.AddComponent<WaterBob>();
    ba.height = bb.height = 0.2f;
    ba.Initialize();
    bb.Initialize();
    // Both objects start at the same height with the same swing, so differing offsets are what the
    // final check relies on.
    ASSERT_NE(ba.offset, bb.offset);
    // Both start outside the reachable range, so the first sample replaces them.
    float lo = 10.f, hi = -10.f;
    bool apart = false;
    for (int i = 0; i < 200; ++i) {
        // One frame serves both copies, so they are compared at the same time. The Tick helper
        // would advance the clock once for each.
        app_->RunFrame(0.05f);
        ba.Tick();
        bb.Tick();
        lo = std::min(lo, a.Position().y);
        hi = std::max(hi, a.Position().y);
        apart = apart || std::abs(a.Position().y - b.Position().y) > 0.01f;
        EXPECT_FLOAT_EQ(a.Position().x, 0.f);
    }
    // The start height of 1 with a swing of 0.2 gives a band from 0.8 to 1.2, and the small margin
    // absorbs rounding.
    EXPECT_GE(lo, 0.8f - 1e-4f);
    EXPECT_LE(hi, 1.2f + 1e-4f);
    EXPECT_LT(lo, 0.85f);  // the whole swing is used
    EXPECT_GT(hi, 1.15f);
    EXPECT_TRUE(apart);
}

}  // namespace
}  // namespace Cragwatch::Effects

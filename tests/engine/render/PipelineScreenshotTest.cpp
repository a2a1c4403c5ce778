/*
 * Builds a small scene per test, renders it through the fixture and checks either sampled pixels
 * or the counters of the last frame. Cameras, materials and objects are set up first, because a
 * change shows only in a frame rendered after it. Several tests render again after changing one
 * setting and compare the same spot or counter. Settings on the shared Graphics instance reach
 * beyond one test, so the timing test switches its measuring off again itself.
 */
#include <chrono>

// Stencil masking, render textures, camera order and culling, batching: what the frame
// renderer does across objects and cameras, read back from the output.
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(RenderTest, StencilMaskLimitsAMaskedObjectToTheMaskArea) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
    // The mask covers the left half of the view; the masked quad spans all of it.
    Material mask(&BuiltinShaders::Get(BuiltinShader::StencilMask));
    // Six wide and centred on x = -3, the mask runs from x = -6 to 0 and ends in the middle of the
    // view.
    MakeObject("mask", Keep(Procedural::Quad(6, 8)), mask, {-3, 0, 0});
    auto& masked = MakeMaterial(BuiltinShader::StencilMasked, Color::White());
    masked.SetInt("_CompareFunction1", static_cast<int>(CompareFunction::Equal));
    masked.SetInt("_StencilOp1", static_cast<int>(StencilOp::Keep));
    masked.SetInt("_CompareFunction2", static_cast<int>(CompareFunction::Never));
    masked.SetInt("_CompareFunction3", static_cast<int>(CompareFunction::Never));
    masked.SetShader(&BuiltinShaders::Get(BuiltinShader::StencilMasked));
    // Lies behind the mask as seen from z = -5 and spans x = -6 to 6, so without the stencil it
    // would show in both halves.
    auto& r = MakeObject("masked", Keep(Procedural::Quad(12, 8)), masked, {0, 0, 1});
    r.castShadow = false;
    // Shines the way the camera looks, onto the faces turned to it, so the masked quad is bright
    // wherever it is drawn.
    Graphics::Instance().Light().direction = {0, 0, 1};
    Image img = Frame("stencil-mask");
    EXPECT_GT(At(img, W / 4, H / 2).r, 0.5f);
    EXPECT_TRUE(Near(At(img, 3 * W / 4, H / 2), Color::Black()));

    // Switched off (all six values 0) the stencil no longer limits it.
    for (int i = 1; i <= 3; ++i) {
        masked.SetInt("_CompareFunction" + std::to_string(i), 0);
        masked.SetInt("_StencilOp" + std::to_string(i), 0);
    }
    Image off = Frame("stencil-off");
    // The same point was black in the first frame, so only the stencil values can account for the
    // change.
    EXPECT_GT(At(off, 3 * W / 4, H / 2).r, 0.5f);
}

TEST_F(RenderTest, OverlappingVisionConesBlendEachPixelOnce) {
    // A view straight down leaves no definite up direction; the 0.001 in z tilts it just off the
    // vertical.
    MakeCamera({0, 6, 0}, {0, 0, 0.001f}, Color::Black());
    auto& mat = MakeMaterial(BuiltinShader::VisionCone, Color(1.f, 1.f, 1.f, 0.5f));
    auto& cone = Keep(Procedural::Cone(4.f, 90.f, 24));
    MakeObject("cone a", cone, mat, {-0.5f, 0, -1}).castShadow = false;
    MakeObject("cone b", cone, mat, {0.5f, 0, -1}).castShadow = false;
    Image img = Frame("vision-cones");
    auto& cam = *Camera::Main();
    // Seen from either tip, at x = -0.5 and 0.5 with z = -1, this point is 0.5 aside and 1.5
    // ahead, about 18 degrees off the axis and within the 45 on each side.
    Vector3 overlap = cam.WorldToScreenPoint({0, 0, 0.5f});
    // Lies 31 degrees off the axis of cone a but 49 degrees off that of cone b, so only a covers
    // it.
    Vector3 single = cam.WorldToScreenPoint({-1.6f, 0, 0.8f});
    Color o = At(img, static_cast<int>(overlap.x), static_cast<int>(overlap.y));
    Color s = At(img, static_cast<int>(single.x), static_cast<int>(single.y));
    // Half-transparent white over black gives 0.5; blending both cones here would give 0.5 + 0.5 *
    // 0.5 = 0.75.
    EXPECT_TRUE(Near(o, Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Near(o, s, 0.02f));
}

TEST_F(RenderTest, CameraRendersItsLayerIntoAnR8TextureThatReadsBack) {
    constexpr int Mask = 8;
    auto& main = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Blue());
    // Every layer but the mask layer; the second camera gets the exact opposite, so the box can
    // appear in just one of the two images.
    main.cullingMask = ~(1u << Mask);
    auto& fowCam = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
    RenderTexture fog(64, 48, 0, TextureFormat::R8, "fog");
    fowCam.SetTargetTexture(&fog);
    fowCam.cullingMask = 1u << Mask;
    // Draws before the main camera, and line-up or depth must not make it the main one, as the
    // last check confirms.
    fowCam.depth = -1;
    auto& r = MakeObject("cone mask", Keep(Procedural::Box(Vector3(2.f))),
                         MakeMaterial(BuiltinShader::Unlit, Color::White()), {0, 0, 0});
    r.Owner().SetLayer(Mask);
    Image screen = Frame("rt-screen");
    Image mask = fog.ReadPixels();
    mask.SavePng(Cragwatch::Testing::OutputPath("render-rt-fog.png"));
    ASSERT_EQ(mask.width, 64);
    // Near compares red, green and blue, so the single stored channel has to read back as white
    // and not as red.
    EXPECT_TRUE(Near(mask.Pixel(32, 24), Color::White()));
    EXPECT_TRUE(Near(mask.Pixel(2, 2), Color::Black()));
    // The main camera does not see the mask layer.
    EXPECT_TRUE(Near(At(screen, W / 2, H / 2), Color::Blue()));
    EXPECT_EQ(Camera::Main(), &main);
}

TEST_F(RenderTest, LaterCamerasDrawOverEarlierOnesAndNotClearingKeepsTheImage) {
    // The scene has no objects: each colour sampled below comes from a camera's clear alone.
    auto& back = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Red());
    back.depth = 0;
    auto& front = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Green());
    front.depth = 1;
    // The right half of the output: x = 120 lies inside it, x = 40 outside, where the red of the
    // first camera stays.
    front.rect = {0.5f, 0.f, 0.5f, 1.f};
    Image img = Frame("camera-order");
    EXPECT_TRUE(Near(At(img, W / 4, H / 2), Color::Red()));
    EXPECT_TRUE(Near(At(img, 3 * W / 4, H / 2), Color::Green()));
    front.clearFlags = CameraClearFlags::Nothing;
    front.depth = -1;  // now it draws first and `back` clears over it
    Image img2 = Frame("camera-order-2");
    EXPECT_TRUE(Near(At(img2, 3 * W / 4, H / 2), Color::Red()));
}

TEST_F(RenderTest, ReplacementShaderDrawsNormalsForMatchingRenderType) {
    auto& cam = MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
    // The box's own material is red, so a replacement that did not apply would leave (1, 0, 0) in
    // the middle.
    cam.SetReplacementShader(&BuiltinShaders::Get(BuiltinShader::Normals), "RenderType");
    MakeObject("box", Keep(Procedural::Box(Vector3(2.f))),
               MakeMaterial(BuiltinShader::Unlit, Color::Red()), {0, 0, 0});
    Material particles(&BuiltinShaders::Get(BuiltinShader::Particles));  // no RenderType
    Image img = Frame("normals");
    // The front face points at the camera: view-space normal (0, 0, -1) encoded as 0.5, 0.5, 0.
    EXPECT_TRUE(Near(At(img, W / 2, H / 2), Color(0.5f, 0.5f, 0.f)));
}

TEST_F(RenderTest, RepeatedMeshAndMaterialDrawAsOneInstancedCall) {
    MakeCamera({0, 10, -12}, {0, 0, 0}, Color::Black());
    auto& box = Keep(Procedural::Box(Vector3(0.5f)));
    auto& a = MakeMaterial(BuiltinShader::Unlit, Color::Red());
    auto& b = MakeMaterial(BuiltinShader::Unlit, Color::Green());
    std::vector<MeshRenderer*> rs;
    rs.reserve(50);
    for (int i = 0; i < 50; ++i) {
        const int row = i / 10;
        // Ten boxes to a row, x from -4.5 to 4.5 and z from 0 to 4; number 49 ends up at (4.5, 0,
        // 4).
        rs.push_back(&MakeObject("box", box, a, {(i % 10) - 4.5f, 0, static_cast<float>(row)}));
    }
    Image img = Frame("instanced");
    const FrameStats& s = Graphics::Instance().LastStats();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instancedDrawCalls, 1);
    // Twelve triangles a box, two for each of six faces; the counter covers all instances although
    // there is one call.
    EXPECT_EQ(s.triangles, 50 * 12);
    auto& cam = *Camera::Main();
    // The height 0.25 is the top face of a box 0.5 high. First and last instance are sampled to
    // show that each got its own position.
    Vector3 p0 = cam.WorldToScreenPoint({-4.5f, 0.25f, 0});
    Vector3 p49 = cam.WorldToScreenPoint({4.5f, 0.25f, 4});
    EXPECT_TRUE(Near(At(img, static_cast<int>(p0.x), static_cast<int>(p0.y)), Color::Red()));
    EXPECT_TRUE(Near(At(img, static_cast<int>(p49.x), static_cast<int>(p49.y)), Color::Red()));

    struct Case {
        const char* what;
        std::function<void()> change;
        int drawCalls;
    };
    // The changes add up from case to case. One box with the second material leaves 49 + 1, two
    // calls, even though it sits in the middle of the run. The property block then takes another
    // box out: 48 + 1 + 1, three calls. Without instancing each of the 50 boxes is a call.
    const Case cases[] = {
        {"a second material splits the run", [&] { rs[3]->SetSharedMaterial(&b); }, 2},
        {"a property block draws that one alone",
         [&] {
             // The block is gone when this function returns, yet box 7 is expected to be blue in
             // frames rendered later.
             MaterialPropertyBlock block;
             block.SetColor("_Color", Color::Blue());
             rs[7]->SetPropertyBlock(block);
         },
         3},
        {"instancing off draws one by one", [] { Graphics::Instance().SetInstancing(false); }, 50},
    };
    for (const Case& c : cases) {
        c.change();
        Frame("instanced-case");
        EXPECT_EQ(Graphics::Instance().LastStats().drawCalls, c.drawCalls) << c.what;
    }
    // Needed before the next frame, which checks that the block's colour also holds with
    // instancing on.
    Graphics::Instance().SetInstancing(true);
    Image blocked = Frame("instanced-block");
    // Box 7 is in the first row at x = 7 - 4.5 = 2.5.
    Vector3 p7 = cam.WorldToScreenPoint({7 - 4.5f, 0.25f, 0});
    EXPECT_TRUE(Near(At(blocked, static_cast<int>(p7.x), static_cast<int>(p7.y)), Color::Blue()));
    EXPECT_EQ(a.GetColor("_Color"), Color::Red());  // the block did not touch the material
}

}  // namespace
}  // namespace Engine::Testing

namespace Engine::Testing {
// Drivers have handed back timestamps as durations (the first reading equal to the machine's
// uptime): whatever the timer reports is either "unknown" or a duration that fits inside
// the wall time the frames took.
TEST_F(RenderTest, GpuTimeIsADurationWithinTheFrameOrUnknown) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
    Graphics::Instance().SetGpuTiming(true);
    // Taken once before the loop, so the limit is the time of all frames so far and a reading that
    // belongs to an earlier frame still fits.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 12; ++i) {
        app_->RunFrame(1.f / 60.f);
        double gpu = Graphics::Instance().LastStats().gpuMs;
        double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        // Exactly -1 means unknown; zero and other negative values fail.
        EXPECT_TRUE(gpu == -1.0 || (gpu > 0.0 && gpu <= wallMs)) << "frame " << i << ": " << gpu;
    }
    Graphics::Instance().SetGpuTiming(false);
    // The statistics describe the last frame, so one has to run after the switch before -1 can be
    // expected.
    app_->RunFrame(1.f / 60.f);
    EXPECT_EQ(Graphics::Instance().LastStats().gpuMs, -1.0);  // not asked for: not measured
}
}  // namespace Engine::Testing

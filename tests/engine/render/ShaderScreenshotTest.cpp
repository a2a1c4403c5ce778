// Screenshots of one small scene per shader, checked at points a viewer would look at.
#include "engine/render/QuadBatch.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

TEST_F(RenderTest, UnlitBoxShowsItsColourOnTheClearColour) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Blue());
    MakeObject("box", Keep(Procedural::Box()), MakeMaterial(BuiltinShader::Unlit, Color::Red()),
               {0, 0, 0});
    Image img = Frame("unlit");
    EXPECT_TRUE(Near(At(img, W / 2, H / 2), Color::Red()));
    // Close to the lower left corner, well away from the box, where only the clear colour can be.
    EXPECT_TRUE(Near(At(img, 3, 3), Color::Blue()));
}

TEST_F(RenderTest, MaterialPropertiesChooseBlendingAndCulling) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Blue());
    auto& quad = Keep(Procedural::Quad(2, 2));
    auto& glass = MakeMaterial(BuiltinShader::Unlit, Color(1.f, 0.f, 0.f, 0.5f));
    // Source alpha 0.5 weighs the red and the rest weighs the blue behind it: 0.5 * (1, 0, 0) +
    // 0.5 * (0, 0, 1) = (0.5, 0, 0.5).
    glass.SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
    glass.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    glass.SetInt("_ZWrite", 0);
    MakeObject("glass", quad, glass, {-1.5f, 0, 0});
    // Turned away from the camera: culled unless the material says otherwise.
    auto& back =
        MakeObject("back", quad, MakeMaterial(BuiltinShader::Unlit, Color::Green()), {1.5f, 0, 0});
    // Half a turn about y keeps the quad in place and shows the camera its rear side.
    back.Owner().SetRotation(Euler(0, 180, 0));
    auto& cam = *Camera::Main();
    // Screen points count y from the bottom, as At does, so they can be passed on without
    // flipping.
    Vector3 g = cam.WorldToScreenPoint({-1.5f, 0, 0});
    Vector3 b = cam.WorldToScreenPoint({1.5f, 0, 0});
    Image img = Frame("blend-cull");
    EXPECT_TRUE(Near(At(img, static_cast<int>(g.x), static_cast<int>(g.y)), Color(0.5f, 0, 0.5f)));
    // The culled quad leaves the blue clear colour at the very spot where it turns green once
    // culling is off.
    EXPECT_TRUE(Near(At(img, static_cast<int>(b.x), static_cast<int>(b.y)), Color::Blue()));
    // Changes the material of this quad alone; the glass has its own, so nothing else in the scene
    // is affected.
    back.SharedMaterial()->SetInt("_Cull", static_cast<int>(CullMode::Off));
    Image twoSided = Frame("blend-cull-off");
    EXPECT_TRUE(Near(At(twoSided, static_cast<int>(b.x), static_cast<int>(b.y)), Color::Green()));
}

TEST_F(RenderTest, PlusXIsOnTheRightOfACameraLookingAlongPlusZ) {
    MakeCamera({0, 0, -6}, {0, 0, 0}, Color::Black());
    auto& box = Keep(Procedural::Box(Vector3(0.8f)));
    MakeObject("right", box, MakeMaterial(BuiltinShader::Unlit, Color::Red()), {2, 0, 0});
    MakeObject("up", box, MakeMaterial(BuiltinShader::Unlit, Color::Green()), {0, 1.5f, 0});
    Image img = Frame("handedness");
    auto& cam = *Camera::Main();
    Vector3 right = cam.WorldToScreenPoint({2, 0, 0});
    Vector3 up = cam.WorldToScreenPoint({0, 1.5f, 0});
    // These two check the projection by itself, the pixels below check that the drawing agrees
    // with it. If both were mirrored alike, the pixel checks would still pass and only these would
    // fail.
    EXPECT_GT(right.x, W / 2.f);
    EXPECT_GT(up.y, H / 2.f);
    EXPECT_TRUE(Near(At(img, static_cast<int>(right.x), static_cast<int>(right.y)), Color::Red()));
    EXPECT_TRUE(Near(At(img, static_cast<int>(up.x), static_cast<int>(up.y)), Color::Green()));
}

TEST_F(RenderTest, LitFacesTowardsTheLightAreBrighterThanFacesAway) {
    Graphics::Instance().Light() = Lighting{};
    Graphics::Instance().Light().direction = {0, -1, 0};  // straight down
    Graphics::Instance().Light().color = Color::White();
    Graphics::Instance().Light().ambient = Color(0.2f, 0.2f, 0.2f);
    MakeCamera({0, 3, -4}, {0, 0, 0}, Color::Black());
    auto& r = MakeObject("box", Keep(Procedural::Box(Vector3(2.f))),
                         MakeMaterial(BuiltinShader::Lit, Color::White()), {0, 0, 0});
    r.castShadow = false;
    Image img = Frame("lit");
    auto& cam = *Camera::Main();
    // The box is 2 wide, so its top face is at y = 1 and the face towards the camera at z = -1.
    Vector3 top = cam.WorldToScreenPoint({0, 1, 0.3f});
    Vector3 front = cam.WorldToScreenPoint({0, -0.5f, -1});
    Color t = At(img, static_cast<int>(top.x), static_cast<int>(top.y));
    Color f = At(img, static_cast<int>(front.x), static_cast<int>(front.y));
    // 0.2 ambient + 1 from the light facing the top squarely is 1.2, cut to 1. The front stands
    // edge-on to the light and gets none of it, which leaves 0.2.
    EXPECT_TRUE(Near(t, Color::White(), 0.05f));    // ambient + full light, clamped
    EXPECT_TRUE(Near(f, Color(0.2f, 0.2f, 0.2f)));  // ambient only
}

TEST_F(RenderTest, BlobShadowDarkensTheGroundUnderACaster) {
    Graphics::Instance().Light() = Lighting{};
    Graphics::Instance().Light().direction = {0, -1, 0};
    // With the ambient 0.2 this adds up to 0.9 on level ground. Staying below 1 matters: above it
    // the clamp could swallow part of the darkening.
    Graphics::Instance().Light().color = Color(0.7f, 0.7f, 0.7f);
    Graphics::Instance().Light().ambient = Color(0.2f, 0.2f, 0.2f);
    // The small z offset keeps the view just off the vertical, where up would be undefined.
    MakeCamera({0, 8, -0.01f}, {0, 0, 0}, Color::Black());
    auto& ground = MakeObject("ground", Keep(Procedural::Plane(20, 20)),
                              MakeMaterial(BuiltinShader::Lit, Color::White()), {0, 0, 0});
    ground.castShadow = false;
    MakeObject("caster", Keep(Procedural::Box(Vector3(1.f))),
               MakeMaterial(BuiltinShader::Lit, Color::Red()), {3, 1.2f, 0});
    Image img = Frame("blob-shadow");
    auto& cam = *Camera::Main();
    // Just beside the box (still inside its blob) versus far from it.
    Vector3 near = cam.WorldToScreenPoint({3.f, 0, 0.4f});
    // Mirrors the caster's x = 3 to the other side, six units away from it, as the measure of
    // unshadowed ground.
    Vector3 far = cam.WorldToScreenPoint({-3.f, 0, 0});
    float dark = At(img, static_cast<int>(near.x), static_cast<int>(near.y)).g;
    float lit = At(img, static_cast<int>(far.x), static_cast<int>(far.y)).g;
    EXPECT_LT(dark, lit - 0.1f);
}

TEST_F(RenderTest, VertexColourShaderTakesTheMeshColours) {
    MakeCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
    Graphics::Instance().Light().direction = {0, 0, 1};  // onto the quad's face
    Graphics::Instance().Light().color = Color::White();
    // No ambient and a full white light on the face give a factor of 1, so the vertex colour comes
    // out unchanged.
    Graphics::Instance().Light().ambient = Color::Black();
    auto& quad = Keep(Procedural::Quad(4, 4));
    // One colour for each corner; all four are the same, so interpolation across the quad can't
    // alter the sample in the middle.
    quad.SetColors({Color::Green(), Color::Green(), Color::Green(), Color::Green()});
    MakeObject("quad", quad, MakeMaterial(BuiltinShader::VertexColor, Color::White()), {0, 0, 0})
        .castShadow = false;
    Image img = Frame("vertex-colour");
    EXPECT_TRUE(Near(At(img, W / 2, H / 2), Color::Green()));
}

TEST_F(RenderTest, FogGroundDarkensWhereTheSightTextureSaysUnseen) {
    MakeCamera({0, 0, -3}, {0, 0, 0}, Color::Black());
    Graphics::Instance().Light().direction = {0, 0, 1};
    Graphics::Instance().Light().color = Color::White();
    Graphics::Instance().Light().ambient = Color::Black();
    // Left half seen, right half unseen.
    Texture sight(8, 1, TextureFormat::R8, "sight");
    // Texels 0 to 3 are seen and 4 to 7 unseen, so the border falls in the middle of the texture.
    for (int x = 0; x < 8; ++x) sight.SetPixel(x, 0, x < 4 ? Color::White() : Color::Black());
    // Takes the nearest texel, which keeps the border sharp instead of blending seen into unseen.
    sight.SetFilter(FilterMode::Point);
    // Comes after the pixel writes, so the frame is drawn with the finished pattern.
    sight.Apply();
    auto& mat = MakeMaterial(BuiltinShader::FogGround, Color::White());
    mat.SetTexture("_FOWTex", &sight);
    // The ground is fully lit white, so the unseen half shows this colour itself: 1 * 0.25 in each
    // channel.
    mat.SetColor("_FOWColor", Color(0.25f, 0.25f, 0.25f));
    MakeObject("ground", Keep(Procedural::Quad(6, 6)), mat, {0, 0, 0}).castShadow = false;
    Image img = Frame("fog-ground");
    EXPECT_TRUE(Near(At(img, W / 4, H / 2), Color::White()));
    EXPECT_TRUE(Near(At(img, 3 * W / 4, H / 2), Color(0.25f, 0.25f, 0.25f)));
}

TEST_F(RenderTest, FogOfWarPassDarkensTheCameraImageOutsideTheMask) {
    auto& cam = MakeCamera({0, 0, -3}, {0, 0, 0}, Color::White());
    Texture sight(1, 2, TextureFormat::R8, "sight");  // bottom row seen, top row not
    sight.SetPixel(0, 0, Color::White());
    sight.SetPixel(0, 1, Color::Black());
    // With only two texels, a smooth filter would spread the change over much of the height and
    // tint the sampled points; nearest keeps each half uniform.
    sight.SetFilter(FilterMode::Point);
    sight.Apply();
    Material shadow(&BuiltinShaders::Get(BuiltinShader::FogOfWar));
    shadow.SetTexture("_FOWTex", &sight);
    // Three unequal channels, over a white clear, show that the pass applies the colour and does
    // not merely dim the image.
    shadow.SetColor("_FOWColor", Color(0.5f, 0.2f, 0.2f));
    cam.SetPostProcess(&shadow);
    int posted = 0;
    // Counts the calls during the frame: the event has to fire once for this camera, with the
    // extra pass not causing a second call.
    cam.postRender.Add([&](Camera&) { ++posted; });
    Image img = Frame("fog-of-war-pass");
    EXPECT_EQ(posted, 1);
    // At counts from the bottom, so H / 4 falls into row 0 of the texture, the seen one, and 3 * H
    // / 4 into row 1.
    EXPECT_TRUE(Near(At(img, W / 2, H / 4), Color::White()));
    EXPECT_TRUE(Near(At(img, W / 2, 3 * H / 4), Color(0.5f, 0.2f, 0.2f)));
}

TEST_F(RenderTest, AdditiveParticlesBrightenWhatIsBehindThem) {
    MakeCamera({0, 0, -4}, {0, 0, 0}, Color(0.2f, 0.2f, 0.2f));
    auto& o = S().CreateObject("fx");
    auto& ps = o.AddComponent<ParticleSystem>();
    // Keeps the system from starting by itself, so the single particle emitted below is the only
    // one adding light. A second one on top would lift red from 0.7 to 1.2.
    ps.playOnAwake = false;
    // No speed, so the particle stays at the origin, in the middle of the view where it is
    // sampled.
    ps.startSpeed = {0.f, 0.f};
    ps.startSize = {3.f, 3.f};
    ps.startColor = Color(0.5f, 0.f, 0.f, 1.f);
    auto& mat = MakeMaterial(BuiltinShader::Particles, Color::White());
    ps.SetSharedMaterial(&mat);
    ps.Emit(1);
    Image img = Frame("particles");
    // Background 0.2 plus half red (white texture at full alpha).
    EXPECT_TRUE(Near(At(img, W / 2, H / 2), Color(0.7f, 0.2f, 0.2f)));
    // The corner lies beyond the particle and keeps the background, so the brightening is not a
    // change of the whole image.
    EXPECT_TRUE(Near(At(img, 2, 2), Color(0.2f, 0.2f, 0.2f)));
}

TEST_F(RenderTest, LineAndTrailDrawCameraFacingRibbons) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
    auto& mat = MakeMaterial(BuiltinShader::Line, Color::White());
    auto& lo = S().CreateObject("line");
    auto& line = lo.AddComponent<LineRenderer>();
    line.SetPositions({{-2, 1, 0}, {2, 1, 0}});
    line.startWidth = line.endWidth = 0.5f;
    line.startColor = line.endColor = Color::Green();
    line.SetSharedMaterial(&mat);
    auto& to = S().CreateObject("trail");
    to.SetPosition({-2, -1, 0});
    auto& trail = to.AddComponent<TrailRenderer>();
    // Ten seconds outlast the six frames of a sixtieth each, about 0.1 s, so no part of the trail
    // fades before the check.
    trail.time = 10.f;
    trail.startWidth = trail.endWidth = 0.5f;
    trail.startColor = trail.endColor = Color::Red();
    trail.SetSharedMaterial(&mat);
    // The trail grows from the object's movement, so every new position gets a frame of its own: x
    // = -2, -1, 0, 1, 2. Setting them all before one frame would show only the last.
    for (int i = 0; i <= 4; ++i) {
        to.SetPosition({-2.f + i, -1, 0});
        app_->RunFrame(1.f / 60.f);
    }
    Image img = Frame("ribbons");
    auto& cam = *Camera::Main();
    Vector3 l = cam.WorldToScreenPoint({0, 1, 0});
    Vector3 t = cam.WorldToScreenPoint({0, -1, 0});
    // Halfway between the ribbons. At a width of 0.5 they cover y from 0.75 to 1.25 and from -1.25
    // to -0.75, so black here shows they are not drawn too wide.
    Vector3 gap = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(At(img, static_cast<int>(l.x), static_cast<int>(l.y)), Color::Green()));
    EXPECT_TRUE(Near(At(img, static_cast<int>(t.x), static_cast<int>(t.y)), Color::Red()));
    EXPECT_TRUE(Near(At(img, static_cast<int>(gap.x), static_cast<int>(gap.y)), Color::Black()));
    trail.Clear();
    // Checked without another frame, so clearing has to drop the points at once.
    EXPECT_EQ(trail.PointCount(), 0u);
}

TEST_F(RenderTest, UiQuadsDrawInPixelsAndHonourTheScissor) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
    Texture glyphs(1, 1, TextureFormat::R8, "glyph");
    glyphs.SetPixel(0, 0, Color::White());
    glyphs.Apply();
    Material alpha8(&BuiltinShaders::Get(BuiltinShader::UI));
    alpha8.EnableKeyword("CW_ALPHA8");
    Material grey(&BuiltinShaders::Get(BuiltinShader::UI));
    grey.EnableKeyword("CW_GREY");
    QuadBatch batch;
    // The callback runs inside the frame and uses the batch, texture and materials of this
    // function by reference.
    auto hook = Graphics::Instance().overlay.Add([&] {
        batch.Begin();
        batch.AddRect({0, 0, 40, 40}, Color::Red());
        batch.SetScissor(Rect{50, 0, 20, 120});  // only x 50..70 of the next quad shows
        batch.AddRect({40, 0, 60, 40}, Color::Green());
        // Ends the clipping; the two quads that follow start at x = 100 and would vanish entirely
        // behind a limit of 50 to 70.
        batch.SetScissor(std::nullopt);
        // The texture has one channel and is white, which under this keyword must act as full
        // coverage, so the quad shows its own blue.
        batch.AddRect({100, 0, 20, 40}, Color::Blue(), &glyphs, {0, 0, 1, 1}, &alpha8);
        batch.AddRect({120, 0, 20, 40}, Color(1.f, 0.f, 0.f, 1.f), nullptr, {0, 0, 1, 1}, &grey);
        batch.End();
    });
    Image img = Frame("ui-quads");
    // Graphics lives on after this test, so a hook left behind would call into local objects that
    // no longer exist.
    Graphics::Instance().overlay.Remove(hook);
    EXPECT_TRUE(Near(At(img, 20, 20), Color::Red()));
    EXPECT_TRUE(Near(At(img, 45, 20), Color::Black()));  // clipped
    EXPECT_TRUE(Near(At(img, 60, 20), Color::Green()));
    EXPECT_TRUE(Near(At(img, 80, 20), Color::Black()));  // clipped
    EXPECT_TRUE(Near(At(img, 110, 20), Color::Blue()));
    EXPECT_TRUE(Near(At(img, 130, 20), Color(0.3f, 0.3f, 0.3f)));  // grey of pure red
    // The quads are 40 high from the bottom edge, so y = 60 is above the red one.
    EXPECT_TRUE(Near(At(img, 20, 60), Color::Black()));
    // Each quad differs from the one before in scissor, texture or material, so none can share a
    // call: four quads, four calls.
    EXPECT_EQ(batch.LastDrawCalls(), 4);
}

}  // namespace
}  // namespace Engine::Testing

// Cones, the fog-of-war mask and the flashlight drawn for real, seen from straight above.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Screen.h"
#include "game/characters/FieldOfView.h"
#include "rendering/effects/FOWCamera.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Engine;
using namespace Engine::Testing;
using namespace Cragwatch::Characters;
using namespace Cragwatch::Effects;

namespace {
constexpr int FogLayer = 9;
constexpr float ViewHalfHeight = 6.f;
const Color Floor{0.5f, 0.5f, 0.5f, 1.f};
const Color FogLight{0.2f, 0.2f, 0.2f, 1.f};
// Gives the colour expected under fog: the floor's 0.5 times a fog light of 0.2 is 0.1 per
// channel. Alpha comes from the first colour.
Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a};
}

// Sets up a grey floor, a camera looking straight down and an eye at z = -4 facing +z. A test adds
// walls, a holder for the mesh it wants filled and, if needed, the fog; then Setup and LateTick
// build the cone and a frame is drawn and sampled with See.
class SightScreenshot : public RenderTest {
protected:
    int highWall = -1;
    Camera* cam = nullptr;
    FieldOfView* fov = nullptr;
    FOWCamera* fow = nullptr;
    Material* shadow = nullptr;

    void SetUp() override {
        RenderTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be checked
        // here before anything is built.
        if (IsSkipped()) return;
        Layers::Reset();
        highWall = Layers::Register("HighWall");
        auto plane = Procedural::Plane(40, 40);
        MakeObject("floor", Keep(std::move(plane)), MakeMaterial(BuiltinShader::Unlit, Floor),
                   {0, 0, 0});
        cam = &MakeCamera({0, 20, 0}, {0, 0, 0}, Color::Black());
        cam->Owner().SetRotation(Euler(90, 0, 0));  // screen up is world +z
        cam->orthographic = true;
        cam->orthographicSize = ViewHalfHeight;
        // The main camera must not draw the mask meshes, or their white would cover the floor
        // being sampled.
        cam->cullingMask &= ~(1u << FogLayer);
        auto& eye = S().CreateObject("Eye");
        eye.SetPosition({0, 0, -4});
        fov = &eye.AddComponent<FieldOfView>();
        fov->highWallMask = LayerMask::Of(highWall);
        fov->allWallMask = LayerMask::Of(highWall);
        fov->meshResolution = 0.5f;
        fov->edgeResolveIterations = 6;
        fov->maskCutawayDist = 0.f;
    }
    void TearDown() override {
        // The pointer is null when a test was skipped or drew no fog.
        if (fow) fow->CleanUp();
        Layers::Reset();
        RenderTest::TearDown();
    }

    // A child of the eye: cone meshes are built in the eye's own space.
    SceneObject& Holder(const char* name, Material& m, int layer) {
        // The mesh starts empty and is filled when the field of view builds its cone in LateTick.
        auto& r = MakeObject(name, Keep(std::make_unique<Mesh>()), m, {0, 0, 0});
        r.Owner().SetParent(&fov->Owner(), false);
        r.Owner().SetLayer(layer);
        r.castShadow = false;
        return r.Owner();
    }
    // The drawn box and the collider share one size, so what blocks sight matches the picture. Its
    // dark red differs from blue by only 0.1, too little to be taken for the yellow cone.
    void Wall(Vector3 center, Vector3 size) {
        auto& r = MakeObject("wall", Keep(Procedural::Box(size)),
                             MakeMaterial(BuiltinShader::Unlit, Color(0.1f, 0.f, 0.f)), center);
        r.Owner().SetLayer(highWall);
        r.Owner().AddComponent<BoxCollider>().SetSize(size);
    }
    // The fog camera sees only the mask layer and renders before the main camera, whose image
    // goes out through the shadow pass.
    void Fog(const Color& fogColor) {
        auto& fogCam = cam->Owner().CreateChild("FOW Camera").AddComponent<Camera>();
        // The copy comes first because it brings over the main camera's settings; done later, it
        // would overwrite the mask, background and depth set below.
        fogCam.CopyFrom(*cam);
        fogCam.cullingMask = 1u << FogLayer;
        fogCam.backgroundColor = Color::Black();
        fogCam.depth = cam->depth - 1;
        // One material serves both sides: the fog component and the post pass get the same
        // instance, which links the mask to the final image.
        shadow = &MakeMaterial(BuiltinShader::FogOfWar, Color::White());
        auto& fowObj = S().CreateObject("FOW");
        fow = &fowObj.AddComponent<FOWCamera>();
        fow->camera.Reset(&fogCam);
        fow->SetShadowMaterial(shadow);
        fow->Initialize();
        auto& post = cam->Owner().AddComponent<ShadowPostProcessingCamera>();
        post.camera.Reset(cam);
        post.SetShadowMaterial(shadow);
        post.lightColor = fogColor;
        post.SetDark(false);
        // The pass was enabled by AddComponent before it had a camera or material. Switching it
        // off and on repeats the enable step with everything set.
        post.SetEnabled(false);
        post.SetEnabled(true);
    }
    // The pixel showing world point (x, z) on an output of `w` x `h`.
    Color See(const Image& img, float x, float z) const {
        float ppu = (img.height / 2.f) / cam->orthographicSize;
        return At(img, static_cast<int>(img.width / 2.f + x * ppu),
                  static_cast<int>(img.height / 2.f + z * ppu));
    }
};
}  // namespace

// The cone reaches 45 degrees to each side of +z, and the wall covers x from -1 to 3 at z = 0. The
// line from the eye to (-2, 1) crosses z = 0 at -1.6, past the wall's end, so that point is lit.
// The line to (1.5, 2) crosses at 1 and is blocked.
TEST_F(SightScreenshot, ConeStopsAtTheWallAndLightsOnlyTheOpenSide) {
    Wall({1, 0.5f, 0}, {4, 1, 0.3f});
    auto& coneMat = MakeMaterial(BuiltinShader::VisionCone, Color(1, 1, 0, 0.5f));
    fov->fov.Reset(&Holder("cone", coneMat, 0));
    fov->Setup(true, false, 8.f, 90.f, 1.f);
    fov->LateTick();
    Image img = Frame("sight-cone-wall");
    struct Case {
        const char* name;
        float x, z;
        bool lit;
    };
    const Case cases[] = {
        {"open side past the wall's end", -2, 1, true},
        {"before the wall", 1, -1.5f, true},
        {"behind the wall", 1.5f, 2, false},
        {"further behind the wall", 2.5f, 3.5f, false},
        {"outside the angle", 4, -3.5f, false},
        {"behind the eye", 0, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color p = See(img, c.x, c.z);
        // Grey floor has equal red and blue, so a clear surplus of red means the yellow cone
        // covers the pixel.
        EXPECT_EQ(p.r - p.b > 0.3f, c.lit) << p.r << " " << p.g << " " << p.b;
    }
}

TEST_F(SightScreenshot, FogDarkensEverythingOutsideThePlayersCone) {
    Wall({1, 0.5f, 0}, {4, 1, 0.3f});
    Fog(FogLight);
    fov->fovMask.Reset(
        &Holder("mask", MakeMaterial(BuiltinShader::Unlit, Color::White()), FogLayer));
    fov->Setup(true, false, 8.f, 90.f, 1.f);
    fov->LateTick();
    Image img = Frame("sight-fog-mask");
    // Seen floor is 0.5 and fogged floor 0.1, far enough apart that a tolerance of 0.05 cannot
    // confuse them.
    const Color dark = Times(Floor, FogLight);
    struct Case {
        const char* name;
        float x, z;
        bool seen;
    };
    const Case cases[] = {
        {"ahead in the cone", -1.5f, 0.5f, true},
        {"before the wall", 1, -1.5f, true},
        {"behind the wall", 1.5f, 2, false},
        {"beside the cone", 5, -3.5f, false},
        {"behind the eye", 0, -5.5f, false},
        {"inside the angle, beyond reach", -2, 4.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color p = See(img, c.x, c.z);
        EXPECT_TRUE(Near(p, c.seen ? Floor : dark, 0.05f));
    }
}

TEST_F(SightScreenshot, DarkChapterFlashlightShowsACircleAroundTheRunner) {
    // Set before Fog, which copies the main camera; a later change would leave the mask drawn at a
    // different scale from the view.
    cam->orthographicSize = 8.f;
    // The wall runs from z = -10 to 10 at x = 4, so (6, 0) is hidden although it is only 8 from
    // the runner.
    Wall({4, 0.5f, 0}, {0.3f, 1, 20});
    const Color darkFog{0.05f, 0.05f, 0.05f, 1.f};
    Fog(darkFog);
    auto& hand = S().CreateObject("Hand");
    hand.SetPosition({-2, 1, 0});
    auto& light = hand.CreateChild("Flashlight");
    light.SetLocalPosition({0, 0, 0.5f});
    fov->flashLight.Reset(&light);
    fov->fovMask2.Reset(
        &Holder("mask2", MakeMaterial(BuiltinShader::Unlit, Color::White()), FogLayer));
    // The same reach and angle are passed as in the cone tests, yet the flashlight's mask is a
    // full circle: the point 5 units behind the runner must be lit.
    fov->Setup(false, true, 8.f, 90.f, 1.f);
    fov->LateTick();
    // The cone sits half a unit behind the flashlight, on the ground.
    EXPECT_NEAR(glm::length(fov->Owner().Position() - Vector3(-2, 0, 0)), 0.f, 1e-4f);
    Image img = Frame("sight-flashlight");
    const Color dark = Times(Floor, darkFog);
    struct Case {
        const char* name;
        float x, z;
        bool seen;
    };
    const Case cases[] = {
        {"at the runner", -2, 0, true},
        {"behind the runner: a full circle", -2, -5, true},
        {"near the rim", -7.5f, 5, true},
        {"past the wall", 6, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(See(img, c.x, c.z), c.seen ? Floor : dark, 0.05f));
    }
    // Outside the radius of 10: the view's far corner, about 11.8 from the runner.
    Color corner = At(img, 1, H - 2);
    EXPECT_TRUE(Near(corner, dark, 0.05f));
}

TEST_F(SightScreenshot, FogFollowsAWindowResize) {
    Fog(FogLight);
    fov->fovMask.Reset(
        &Holder("mask", MakeMaterial(BuiltinShader::Unlit, Color::White()), FogLayer));
    fov->Setup(true, false, 8.f, 90.f, 1.f);
    fov->LateTick();
    // Drawing once at the old size gives the fog a mask that the resize then has to replace.
    Frame("sight-fog-before-resize");

    // The drawable becomes twice as wide as high.
    RenderTexture* old = Graphics::Instance().ScreenTarget();
    auto wide = std::make_unique<RenderTexture>(240, 120, 24, TextureFormat::RGBA8, "wide");
    // The graphics system is given a plain pointer while the test owns the texture, so the old
    // target is put back further down, before the texture is destroyed.
    Graphics::Instance().SetScreenTarget(wide.get());
    Screen::Set(240, 120);
    // The fog adapts its mask to the new screen size here, so this has to run before the next
    // frame is drawn.
    fow->LateTick();
    // The mask is kept at half the screen's size, in the screen's new aspect.
    ASSERT_EQ(fow->RenderTexture()->Width(), 120);
    ASSERT_EQ(fow->RenderTexture()->Height(), 60);
    fov->LateTick();
    app_->RunFrame(1.f / 60.f);
    // Pixels are read from the wide texture itself, since that is now the screen target.
    Image img = wide->ReadPixels();
    img.SavePng(std::string(CW_BINARY_DIR) + "/render-sight-fog-after-resize.png");
    Graphics::Instance().SetScreenTarget(old);
    Screen::Set(W, H);

    const Color dark = Times(Floor, FogLight);
    struct Case {
        const char* name;
        float x, z;
        bool seen;
    };
    // A mask left at the old aspect would squeeze the cone sideways and light the first two.
    const Case cases[] = {
        {"outside the left edge", -7, 1, false},
        {"outside the right edge", 7, 1, false},
        {"inside the left edge", -4.5f, 1.5f, true},
        {"ahead", 0, 2, true},
    };
    // From the eye, (-7, 1) lies about 54 degrees off the axis and stays dark, while (-4.5, 1.5)
    // lies about 39 degrees off at a distance of 7.1, inside both the angle and the reach of 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(See(img, c.x, c.z), c.seen ? Floor : dark, 0.05f));
    }
}

/*
 * Builds a small rig in a scene and checks how FollowCamera moves it, settles its camera and
 * switches the fog colour. Follow, Focus and the game events go straight to the rig; Frames then
 * runs the application and ticks the rig, and the tests compare poses or the fog camera's
 * background. Time scale is global state, so freezing it separates what runs on game time from
 * what runs on real time. The last test needs no rig movement: it activates a pulse and a shake
 * and steps the tweens by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "game/characters/FollowCamera.h"
#include "game/progression/PowerUp.h"
#include "rendering/effects/FOWCamera.h"

using namespace Engine;
using namespace Cragwatch::Characters;

namespace {
struct CameraTest : ::testing::Test {
    Application app;
    Cragwatch::PowerUp wallHack;
    CameraVariable cameraVariable;
    FollowCamera* rig = nullptr;
    Camera* cam = nullptr;
    Camera* fog = nullptr;
    SceneObject* player = nullptr;
    // Fogged compares against exactly this colour, so a background of another colour counts as
    // lifted fog.
    const Color fogColour{0.f, 0.f, 0.f, 1.f};

    void SetUp() override {
        auto& s = app.Scenes().ActiveScene();
        auto& rigObj = s.CreateObject("Rig");
        auto& camObj = rigObj.CreateChild("Camera");
        camObj.SetLocalPosition({0, 12, -9});
        camObj.SetLocalRotation(Euler(50, 0, 0));
        cam = &camObj.AddComponent<Camera>();
        fog = &camObj.CreateChild("Fog").AddComponent<Camera>();
        fog->backgroundColor = fogColour;
        rig = &rigObj.AddComponent<FollowCamera>();
        // The rig's references are filled in before Initialize, which is called by hand once they
        // are all in place.
        rig->camera.Reset(cam);
        rig->fowCamera.Reset(fog);
        rig->cameraVariable = &cameraVariable;
        rig->wallHack = &wallHack;
        rig->Initialize();
        player = &s.CreateObject("Player");
    }
    // The scale outlives the fixture. Without this reset, a test that froze the game would leave
    // later tests frozen too.
    void TearDown() override { Time::SetTimeScale(1.f); }
    // One step is 1/30 s, so Frames(90) covers 3 s of real time. LateTick comes after the frame,
    // when the scene has already been updated.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.RunFrame(1.f / 30.f);
            rig->LateTick();
        }
    }
    bool Fogged() const { return fog->backgroundColor == fogColour; }
};
}  // namespace

TEST_F(CameraTest, FogIsLiftedByFocusAndTheEndAndKeptOffByTheWallHack) {
    using Step = std::function<void(FollowCamera&, SceneObject&)>;
    const Step follow = [](FollowCamera& r, SceneObject& p) { r.Follow(&p); };
    const Step focus = [](FollowCamera& r, SceneObject& p) { r.Focus(&p); };
    const Step win = [](FollowCamera& r, SceneObject&) { r.OnWin(); };
    const Step lose = [](FollowCamera& r, SceneObject&) { r.OnLose(); };
    const Step revive = [](FollowCamera& r, SceneObject&) { r.OnRevive(); };
    const Step popup = [](FollowCamera& r, SceneObject&) { r.OnClosePowerUpPopup(); };
    struct Case {
        const char* name;
        bool wallHack;
        std::vector<Step> steps;
        bool fogged;
    };
    const Case cases[] = {
        {"following shows the fog", false, {follow}, true},
        {"focus lifts it", false, {follow, focus}, false},
        {"following again restores it", false, {focus, follow}, true},
        {"a win lifts it", false, {follow, win}, false},
        {"and it stays lifted", false, {follow, lose, popup}, false},
        {"until a revive", false, {lose, revive}, true},
        {"the popup leaves it alone", false, {follow, popup}, true},
        {"wall hack: follow without fog", true, {follow}, false},
        {"wall hack: revive without fog", true, {lose, revive}, false},
        {"wall hack: the popup lifts it", true, {popup}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start fogged. With the wall hack off, Follow brings the fog back even if
        // the previous case lifted it; only then is the hack switched on. Otherwise the last case
        // would start without fog and its popup would have nothing to lift.
        wallHack.Value = 0.f;
        rig->Follow(player);
        wallHack.Value = c.wallHack ? 1.f : 0.f;
        for (const Step& s : c.steps) s(*rig, *player);
        EXPECT_EQ(Fogged(), c.fogged);
    }
    EXPECT_EQ(cameraVariable.Value(), cam);
}

TEST_F(CameraTest, RigFollowsOnGameTimeAndTheCameraSettlesOnRealTime) {
    player->SetPosition({6, 2, -4});
    rig->Follow(player);
    // Knock the camera off its pose; it comes back while the rig glides to the player.
    cam->Owner().SetLocalPosition({3, 3, 3});
    Frames(90);
    // The player stands at height 2 but the rig is expected at 0, because following covers x and z
    // and leaves the rig's height alone.
    EXPECT_NEAR(glm::length(rig->Owner().Position() - Vector3(6, 0, -4)), 0.f, 0.05f);
    EXPECT_NEAR(glm::length(cam->Owner().LocalPosition() - Vector3(0, 12, -9)), 0.f, 0.05f);

    // Frozen game: the rig stays, the camera still settles.
    Time::SetTimeScale(0.f);
    // The player moves away as well, so a rig that still ran on frozen time would leave (6, 0, -4)
    // and fail the tighter tolerance below.
    player->SetPosition({-6, 0, 8});
    cam->Owner().SetLocalPosition({3, 3, 3});
    Frames(90);
    EXPECT_NEAR(glm::length(rig->Owner().Position() - Vector3(6, 0, -4)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(cam->Owner().LocalPosition() - Vector3(0, 12, -9)), 0.f, 0.05f);
}

TEST_F(CameraTest, FocusFliesTheCameraToTheTargetPose) {
    auto& pivot = app.Scenes().ActiveScene().CreateObject("Pivot");
    pivot.SetPosition({4, 6, 4});
    pivot.SetRotation(Euler(30, 200, 0));
    rig->Focus(&pivot);
    Frames(120);
    EXPECT_NEAR(glm::length(cam->Owner().Position() - pivot.Position()), 0.f, 0.05f);
    EXPECT_LT(Angle(cam->Owner().Rotation(), pivot.Rotation()), 1.f);
    // Not a transform: nothing to follow, nothing moves.
    rig->Follow(nullptr);
    // Taken after Follow(nullptr), so the check is about staying put from there, wherever the
    // earlier focus left the rig.
    Vector3 before = rig->Owner().Position();
    Frames(5);
    EXPECT_EQ(rig->Owner().Position(), before);
}

TEST_F(CameraTest, PulsesAndShakesRunOnRealTimeAndRestoreWhenDisabled) {
    auto& o = app.Scenes().ActiveScene().CreateObject("Badge");
    o.SetLocalScale(Vector3(2.f));
    // Components added to an inactive object do not start yet, which leaves time to set loopCount
    // and freeze the game before SetActive(true) starts both effects.
    o.SetActive(false);
    auto& pulse = o.AddComponent<PulseAnimation>();
    pulse.loopCount = 0;                     // once, then it stays pulsed
    o.AddComponent<ShakeRotateAnimation>();  // 30 degrees over 0.1 s
    Time::SetTimeScale(0.f);
    o.SetActive(true);
    // The tweens get a game step of 0 and a real step of 1/60 s. Three frames make 0.05 s, half of
    // the 0.1 s tilt, hence 15 of its 30 degrees.
    auto advance = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            app.RunFrame(1.f / 60.f);
            Engine::TweenManager::Instance().Advance(0.f, 1.f / 60.f);
        }
    };
    advance(3);  // half way into the tilt, with the game frozen
    EXPECT_NEAR(Angle(o.LocalRotation(), Identity()), 15.f, 3.f);
    advance(60);
    // The pulse enlarges the object's own scale by 1.2, so 2 becomes 2.4, and with no further loop
    // it stays there.
    EXPECT_NEAR(o.LocalScale().x, 2.4f, 1e-3f);
    o.SetActive(false);
    EXPECT_EQ(o.LocalScale(), Vector3(2.f));
    EXPECT_EQ(o.LocalRotation(), Identity());
}

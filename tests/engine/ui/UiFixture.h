// A canvas on a fixed-size screen, objects made under it, and pointer input driven
// through the same Input and event system the game uses.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace UiTest {

using namespace Engine;
using namespace Engine::UI;

// GoogleTest makes a new fixture, and so a new app, for each test, but the screen, time, input and
// event system are reached through statics that carry over, which is why SetUp resets them. The
// two canvas pointers refer to objects in the app's scene and own nothing.
struct UiFixture : ::testing::Test {
    Application app;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    ScriptedInput script;
    // The next frame to feed. Tests schedule events at frame, frame + 1 and so on, then call Run
    // to reach them.
    int64_t frame = 0;

    void SetUp() override {
        Screen::SetSize({800.f, 600.f});
        Screen::SetSafeAreaInsets(0, 0, 0, 0);
        Time::Reset();
        Input::Instance().Reset();
        Input::Instance().SetScreenSize(800, 600);
        Input::Instance().SetOverUIQuery(nullptr);
        EventSystem::Current().Reset();
        canvasObject = &app.Scenes().ActiveScene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        Canvas::UpdateAll();
    }
    // Runs before app is destroyed, so both are cleared while the scene's objects still exist.
    void TearDown() override {
        EventSystem::Current().Reset();
        Input::Instance().Reset();
    }

    // A child rectangle: anchors at the given point, positioned and sized.
    SceneObject& Make(SceneObject& parent, const char* name, Vector2 pos, Vector2 size,
                      Vector2 anchor = {0.5f, 0.5f}) {
        SceneObject& o = parent.CreateChild(name);
        RectTransform& rt = RectOf(o);
        rt.SetAnchors(anchor, anchor);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return o;
    }
    SceneObject& Make(const char* name, Vector2 pos, Vector2 size) {
        return Make(*canvasObject, name, pos, size);
    }

    // One frame of input: events due now, then the event system.
    void Step() {
        // Brings layout up to date before the pointer is tested against it. What an event changes
        // is not laid out by the same step, so call Canvas::UpdateAll again before looking at
        // labels or meshes.
        Canvas::UpdateAll();
        Time::BeginFrame(1.f / 60.f);
        Input::Instance().BeginFrame();
        script.Feed(Input::Instance(), frame++);
        EventSystem::Current().Process(Input::Instance());
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    void Tap(Vector2 screen) {
        // Press and release fall on separate frames, so a tap moves the frame counter on by 2.
        script.TouchDown(frame, 0, screen).TouchUp(frame + 1, 0, screen);
        Run(2);
    }
};

// A pinhole camera at (0, 0, -10) looking down +Z, 800 x 600 pixels, 60 degrees vertical.
struct TestCamera : ScreenCamera {
    Vector3 pos{0, 0, -10};
    // Focal length in pixels: half the height, 300, over the tangent of half the angle, about
    // 519.6. A point one unit right of the axis at depth 10 lands near x = 452.
    float f = 300.f / std::tan(30.f * Deg2Rad);
    Vector3 WorldToScreenPoint(const Vector3& w) const override {
        Vector3 d = w - pos;
        return {400.f + f * d.x / d.z, 300.f + f * d.y / d.z, d.z};
    }
    // Inverse of WorldToScreenPoint; dist is depth along z, not length along the ray.
    Vector3 ScreenToWorldPoint(const Vector2& s, float dist) const override {
        return pos + Vector3((s.x - 400.f) / f * dist, (s.y - 300.f) / f * dist, dist);
    }
    void ScreenPointToRay(const Vector2& s, Vector3& o, Vector3& d) const override {
        o = pos;
        d = glm::normalize(Vector3((s.x - 400.f) / f, (s.y - 300.f) / f, 1.f));
    }
    Quaternion Rotation() const override { return Identity(); }
    Vector2 PixelSize() const override { return {800, 600}; }
    Matrix4 ViewProjection() const override { return Matrix4(1.f); }
};

// Uses EXPECT, so a mismatch in x does not hide one in y.
inline void ExpectNear(Vector2 a, Vector2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace UiTest

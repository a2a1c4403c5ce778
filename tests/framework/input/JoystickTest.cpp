/*
 * Checks how pointer drags, touches and keys become one direction vector, and that the handle
 * graphic follows it. Most tests call OnDrag directly with a position given in radii; others send
 * scripted touches or keys through the global input and event system. The joystick writes its
 * direction to a record in a shared variable, and the tests read it from there as other code
 * would. Initialize has to run after the fields are set, since it centres the parts and publishes
 * a new record.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "framework/input/Joystick.h"

using namespace Kestrune::Input;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

// A joystick in the middle of an 800 x 600 screen whose canvas scales by 2: the background
// is 200 units (400 pixels) wide, so its radius is 100 units or 200 pixels.
struct JoystickTest : ::testing::Test {
    InputHandlerDataVariable variable;  // an asset: outlives the scene
    Engine::Application app;
    Engine::SceneObject* canvasObject = nullptr;
    UI::Canvas* canvas = nullptr;
    Joystick* joystick = nullptr;
    // Handle of the joystick made last; Make overwrites it.
    UI::RectTransform* handle = nullptr;
    Engine::ScriptedInput script;
    int64_t frame = 0;

    void SetUp() override {
        // The UI screen and the input keep separate sizes. They must agree, or touch positions
        // would not match the layout.
        UI::Screen::SetSize({800, 600});
        Engine::Time::Reset();
        Engine::Input::Instance().Reset();
        Engine::Input::Instance().SetScreenSize(800, 600);
        UI::EventSystem::Current().Reset();
        canvasObject = &app.Scenes().ActiveScene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<UI::Canvas>();
        canvas->SetScaleFactor(2.f);
        // Applies the scale before the joystick is created, so its Initialize works with the final
        // canvas.
        UI::Canvas::UpdateAll();
        joystick = &Make(*canvasObject, 0.1f, 1.f);
    }
    // The event system outlives the scene, so a press still held here would carry over into the
    // next test.
    void TearDown() override { UI::EventSystem::Current().Reset(); }

    Joystick& Make(Engine::SceneObject& parent, float deadZone, float handleRange) {
        Engine::SceneObject& o = parent.CreateChild("Joystick");
        UI::RectOf(o).SetSizeDelta({200, 200});
        Engine::SceneObject& bg = o.CreateChild("Background");
        UI::RectOf(bg).Stretch();
        UI::RectOf(bg).SetPivot({0.2f, 0.7f});  // Initialize centres it
        // The image is what a touch hits. The joystick object has no graphic of its own and
        // receives the event as the parent.
        bg.AddComponent<UI::Image>();
        Engine::SceneObject& h = bg.CreateChild("Handle");
        UI::RectOf(h).SetSizeDelta({50, 50});
        // Starts off centre, so the zero position checked later can only come from Initialize.
        UI::RectOf(h).SetAnchoredPosition({30, 30});
        // Lets touches on the handle pass through to the background behind it.
        h.AddComponent<UI::Image>().SetRaycastTarget(false);
        auto& j = o.AddComponent<Joystick>();
        j.data = &variable;
        j.deadZone = deadZone;
        j.handleRange = handleRange;
        j.background = &UI::RectOf(bg);
        j.handle = &UI::RectOf(h);
        handle = j.handle.Get();
        j.Initialize();
        return j;
    }
    // Looks the record up again on each call, because Initialize replaces it.
    Vector2 Direction() { return variable.Value()->Direction; }
    // Screen pixels from the centre, in units of the on-screen radius (200 px).
    void DragTo(Vector2 radii) {
        UI::PointerEventData e;
        // For example, radii {0.5, 0} gives the point (500, 300), 100 pixels right of the centre.
        e.position = Vector2(400, 300) + radii * 200.f;
        joystick->OnDrag(e);
    }
    // Does not tick the joystick: touches arrive through the event system, while the keyboard test
    // calls Tick itself. The canvases are updated first so that hits are tested against the
    // current layout.
    void Step() {
        UI::Canvas::UpdateAll();
        Engine::Time::BeginFrame(1.f / 60.f);
        Engine::Input::Instance().BeginFrame();
        script.Feed(Engine::Input::Instance(), frame++);
        UI::EventSystem::Current().Process(Engine::Input::Instance());
    }
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

}  // namespace

TEST_F(JoystickTest, InitializeCentresTheHandleAndPublishesAFreshRecord) {
    ExpectNear(handle->AnchoredPosition(), {0, 0});
    ExpectNear(handle->AnchorMin(), {0.5f, 0.5f});
    ExpectNear(joystick->background->Pivot(), {0.5f, 0.5f});
    EXPECT_FALSE(joystick->Dragging());
    EXPECT_EQ(joystick->Cam(), nullptr);
    // A reader that took the record before a second Initialize keeps reading the old one.
    InputHandlerDataPtr old = variable.Value();
    joystick->Initialize();
    // A new record is published instead of the old one being cleared, so the drag below must leave
    // old at zero.
    EXPECT_NE(variable.Value(), old);
    DragTo({0.5f, 0});
    ExpectNear(old->Direction, {0, 0});
    ExpectNear(Direction(), {0.5f, 0});
}

TEST_F(JoystickTest, DirectionAndHandleFollowThePointer) {
    struct Case {
        const char* what;
        AxisOptions axis;
        float deadZone, handleRange;
        Vector2 pointer;  // in on-screen radii from the centre
        Vector2 direction;
    };
    // Pointers beyond the radius are scaled back to length 1: {3, 4} has length 5 and becomes
    // {0.6, 0.8}. The dead zone includes its edge, so 0.2 gives zero, and 0.21 passes through
    // unchanged rather than being stretched from zero. Negative settings act by their size: range
    // -0.5 puts the handle at 0.5 x 100 x 0.5 = 25 units, and dead zone -0.2 swallows a pointer at
    // 0.1.
    const Case cases[] = {
        {"centre", AxisOptions::Both, 0.1f, 1.f, {0, 0}, {0, 0}},
        {"half right", AxisOptions::Both, 0.1f, 1.f, {0.5f, 0}, {0.5f, 0}},
        {"far outside", AxisOptions::Both, 0.1f, 1.f, {3, 4}, {0.6f, 0.8f}},
        {"horizontal, straight up", AxisOptions::Horizontal, 0.f, 1.f, {0, 0.7f}, {0, 0}},
        {"horizontal keeps x", AxisOptions::Horizontal, 0.f, 1.f, {0.3f, 0.7f}, {0.3f, 0}},
        {"vertical keeps y", AxisOptions::Vertical, 0.f, 1.f, {0.3f, 0.4f}, {0, 0.4f}},
        {"on the dead zone", AxisOptions::Both, 0.2f, 1.f, {0.2f, 0}, {0, 0}},
        {"past the dead zone", AxisOptions::Both, 0.2f, 1.f, {0.21f, 0}, {0.21f, 0}},
        {"negative range", AxisOptions::Both, 0.f, -0.5f, {0.5f, 0}, {0.5f, 0}},
        {"negative dead zone", AxisOptions::Both, -0.2f, 1.f, {0.1f, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        joystick->axisOptions = c.axis;
        joystick->deadZone = c.deadZone;
        joystick->handleRange = c.handleRange;
        // Starts the row with a centred handle and a fresh record, so nothing from the previous
        // drag can satisfy the checks.
        joystick->Initialize();
        DragTo(c.pointer);
        ExpectNear(Direction(), c.direction);
        // Handle at Direction x radius (100 units) x |handleRange|.
        ExpectNear(handle->AnchoredPosition(), c.direction * 100.f * std::abs(c.handleRange));
        // Holds for the centre and dead zone rows too: a drag counts as one even when its
        // direction is zero.
        EXPECT_TRUE(joystick->Dragging()) << c.what;
        // The small allowance covers float rounding when a vector is scaled to length 1.
        EXPECT_LE(glm::length(Direction()), 1.f + 1e-6f) << c.what;
    }
}

TEST_F(JoystickTest, ReleaseAndDisableResetAtOnce) {
    DragTo({0.5f, 0.5f});
    UI::PointerEventData e;
    // The event carries no position, so the reset cannot depend on where the pointer was released.
    joystick->OnPointerUp(e);
    ExpectNear(Direction(), {0, 0});
    ExpectNear(handle->AnchoredPosition(), {0, 0});
    EXPECT_FALSE(joystick->Dragging());
    DragTo({1, 0});
    // Disabling in the middle of a drag has to reset as a release does. Otherwise readers would
    // keep seeing a full push to the right.
    joystick->SetEnabled(false);
    ExpectNear(Direction(), {0, 0});
    ExpectNear(handle->AnchoredPosition(), {0, 0});
    EXPECT_FALSE(joystick->Dragging());
}

TEST_F(JoystickTest, TouchesReachItThroughTheEventSystem) {
    // Press 100 px right of the centre (half the radius), drag above, release.
    script.TouchDown(0, 0, {500, 300}).TouchMove(1, 0, {400, 500}).TouchUp(2, 0, {400, 500});
    Step();
    ExpectNear(Direction(), {0.5f, 0});  // the press alone counts as a drag
    Step();
    // The pointer is 200 pixels above the centre, exactly one radius.
    ExpectNear(Direction(), {0, 1});
    Step();
    ExpectNear(Direction(), {0, 0});
}

TEST_F(JoystickTest, KeyboardDrivesTheSameDirectionWhenNoFingerIsOn) {
    // D and up are both held in frame 0, only up in frame 1 and neither in frame 2.
    script.KeyDown(0, SDL_SCANCODE_D).KeyDown(0, SDL_SCANCODE_UP).KeyUp(1, SDL_SCANCODE_D);
    script.KeyUp(2, SDL_SCANCODE_UP);
    Step();
    joystick->Tick();
    // Two keys together are scaled to length 1, about 0.707 on each axis, so a diagonal is no
    // stronger than a single key.
    ExpectNear(Direction(), glm::normalize(Vector2(1, 1)));
    Step();
    joystick->Tick();
    ExpectNear(Direction(), {0, 1});
    // The keys move the handle as well, here by the full radius of 100 units.
    ExpectNear(handle->AnchoredPosition(), {0, 100});
    Step();
    joystick->Tick();
    ExpectNear(Direction(), {0, 0});
    // A finger on the joystick wins over the keys.
    script.KeyDown(3, SDL_SCANCODE_A);
    Step();
    DragTo({0, -0.5f});
    // A is held, but the drag is active, so this tick must leave the dragged direction alone.
    joystick->Tick();
    ExpectNear(Direction(), {0, -0.5f});
}

TEST_F(JoystickTest, OutsideACanvasItLogsAndStillWorks) {
    // Has to exist before Make, because the message is logged during Initialize.
    Engine::LogCapture log;
    auto& loose = app.Scenes().ActiveScene().CreateObject("Loose");
    Joystick& j = Make(loose, 0.f, 1.f);
    EXPECT_TRUE(log.Contains("The Joystick is not placed inside a canvas"));
    EXPECT_EQ(j.GetCanvas(), nullptr);
}

namespace {
// Maps world and screen points one to one, so a drag through this camera should give the same
// numbers as one without it.
struct FixedCamera : UI::ScreenCamera {
    Engine::Vector3 WorldToScreenPoint(const Engine::Vector3& w) const override { return w; }
    Engine::Vector3 ScreenToWorldPoint(const Vector2& s, float d) const override { return {s, d}; }
    void ScreenPointToRay(const Vector2& s, Engine::Vector3& o, Engine::Vector3& d) const override {
        o = {s, -1.f};
        d = {0, 0, 1};
    }
    Engine::Quaternion Rotation() const override { return Engine::Identity(); }
    Vector2 PixelSize() const override { return {800, 600}; }
    Engine::Matrix4 ViewProjection() const override { return Engine::Matrix4(1.f); }
};
}  // namespace

TEST_F(JoystickTest, CameraCanvasGivesItsCamera) {
    FixedCamera cam;
    canvas->renderMode = UI::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = &cam;
    UI::Canvas::UpdateAll();
    // SetUp initialised the joystick while the canvas had no camera, so it runs again once the
    // canvas is switched over and updated.
    joystick->Initialize();
    EXPECT_EQ(joystick->Cam(), &cam);
    DragTo({0.5f, 0});
    ExpectNear(Direction(), {0.5f, 0});
}

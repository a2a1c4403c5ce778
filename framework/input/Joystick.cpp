/*
 * Turns pointer drags, or the keyboard while no drag is under way, into a direction in the shared
 * record and moves the handle to match. Initialize puts a fresh record into the variable and finds
 * the canvas and camera that OnDrag measures with. A press is handled as a drag, HandleInput
 * applies the dead zone and the length limit, and Release zeroes the direction on pointer up or
 * disable. The dragging_ flag keeps Tick from overwriting a drag.
 */
#include "framework/input/Joystick.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransformUtility.h"

// Must come before Fields, whose use of the enum could otherwise instantiate the general template
// first.
template <>
struct Engine::EnumNames<Kestrune::Input::AxisOptions> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"Both", "Horizontal", "Vertical"};
        return names;
    }
};

namespace Kestrune::Input {

using Engine::Vector2;
namespace UI = Engine::UI;

// Null when no variable is assigned or the variable holds no record, so callers test it. It is
// looked up on each call and follows a replaced record.
InputHandlerData* Joystick::Record() const {
    return data ? data->Value().get() : nullptr;
}

void Joystick::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("data", data);
    f("handleRange", handleRange);
    f("deadZone", deadZone);
    f("axisOptions", axisOptions);
    f("snapX", snapX);
    f("snapY", snapY);
    f("background", background);
    f("handle", handle);
}

void Joystick::Initialize() {
    BaseMono::Initialize();
    // The record readers take from now on; a reader holding the old one keeps it.
    if (data) data->SetValue(std::make_shared<InputHandlerData>());
    handleRange = std::abs(handleRange);
    deadZone = std::abs(deadZone);
    baseRect_ = &UI::RectOf(Owner());
    canvas_ = Owner().GetComponentInParent<UI::Canvas>();
    if (!canvas_) Engine::Log::Error("The Joystick is not placed inside a canvas", Owner().Name());
    // With the pivot in the middle, the background's position is the centre OnDrag measures from.
    if (background) background->SetPivot({0.5f, 0.5f});
    if (handle) {
        handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        handle->SetPivot({0.5f, 0.5f});
        handle->SetAnchoredPosition(Vector2(0.f));
    }
    // Stays null unless the canvas renders through a camera.
    cam_ = nullptr;
    dragging_ = false;
    if (canvas_ && canvas_->EffectiveRenderMode() == UI::RenderMode::ScreenSpaceCamera)
        cam_ = canvas_->RootCanvas().worldCamera;
}

void Joystick::OnPointerDown(UI::PointerEventData& e) {
    OnDrag(e);
}

void Joystick::OnDrag(UI::PointerEventData& e) {
    if (!background) return;
    InputHandlerData* rec = Record();
    Vector2 centre =
        UI::RectTransformUtility::WorldToScreenPoint(cam_, background->Owner().Position());
    Vector2 radius = background->Size() * 0.5f;
    float scale = canvas_ ? canvas_->ScaleFactor() : 1.f;
    // Scales the offset so that 1 is the background's edge: with size 200 and canvas scale 2 the
    // radius is 200 pixels, and a pointer 100 pixels to the right gives 0.5.
    Vector2 dir = (e.position - centre) / (radius * scale);
    if (axisOptions == AxisOptions::Horizontal) dir.y = 0.f;
    if (axisOptions == AxisOptions::Vertical) dir.x = 0.f;
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = Vector2(0.f);  // zero-size background
    keyboardActive_ = false;
    if (rec) {
        rec->Direction = dir;
        float mag = glm::length(dir);
        HandleInput(mag, mag > 0.f ? dir / mag : Vector2(0.f), radius, cam_);
        // Read back because HandleInput may have zeroed or shortened the direction, and the handle
        // should show the result.
        dir = rec->Direction;
    }
    PlaceHandle(dir);
    dragging_ = true;
}

void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2, UI::ScreenCamera*) {
    InputHandlerData* rec = Record();
    if (!rec) return;
    // With a dead zone of 0.2, length 0.1 becomes zero, 1.5 is cut to 1, and 0.5 keeps the value
    // OnDrag wrote beforehand.
    if (magnitude <= deadZone)
        rec->Direction = Vector2(0.f);
    else if (magnitude > 1.f)
        rec->Direction = normalised;
}

void Joystick::PlaceHandle(Vector2 direction) {
    if (!handle || !background) return;
    Vector2 radius = background->Size() * 0.5f;
    handle->SetAnchoredPosition(direction * radius * handleRange);
}

void Joystick::OnPointerUp(UI::PointerEventData&) {
    Release();
}

void Joystick::DoDisable() {
    BaseMono::DoDisable();
    // Without this, disabling in mid-drag would leave the last direction in the record.
    Release();
}

void Joystick::Release() {
    if (InputHandlerData* rec = Record()) rec->Direction = Vector2(0.f);
    if (handle) handle->SetAnchoredPosition(Vector2(0.f));
    dragging_ = false;
    keyboardActive_ = false;
}

void Joystick::Tick() {
    if (dragging_) return;
    Vector2 k = Engine::Input::Instance().KeyboardDirection();
    InputHandlerData* rec = Record();
    if (k != Vector2(0.f)) {
        if (axisOptions == AxisOptions::Horizontal) k.y = 0.f;
        if (axisOptions == AxisOptions::Vertical) k.x = 0.f;
        // The axis lock can leave zero, which must not be normalised. A diagonal (1, 1) becomes
        // about (0.71, 0.71).
        Vector2 dir = glm::length(k) > 0.f ? glm::normalize(k) : Vector2(0.f);
        if (rec) rec->Direction = dir;
        PlaceHandle(dir);
        // Lets Release run once when the keys are let go, so idle ticks leave the record alone.
        keyboardActive_ = true;
    } else if (keyboardActive_) {
        Release();
    }
}

}  // namespace Kestrune::Input

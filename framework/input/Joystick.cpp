#include "framework/input/Joystick.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kestrune::Input {

using Engine::Vector2;
namespace UI = Engine::UI;

InputHandlerData* Joystick::Record() const {
    return data ? data->Value().get() : nullptr;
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
    if (Engine::IsAlive(background)) background->SetPivot({0.5f, 0.5f});
    if (Engine::IsAlive(handle)) {
        handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        handle->SetPivot({0.5f, 0.5f});
        handle->SetAnchoredPosition(Vector2(0.f));
    }
    cam_ = nullptr;
    dragging_ = false;
    if (canvas_ && canvas_->EffectiveRenderMode() == UI::RenderMode::ScreenSpaceCamera)
        cam_ = canvas_->RootCanvas().worldCamera;
}

void Joystick::OnPointerDown(UI::PointerEventData& e) {
    OnDrag(e);
}

void Joystick::OnDrag(UI::PointerEventData& e) {
    if (!Engine::IsAlive(background)) return;
    InputHandlerData* rec = Record();
    Vector2 centre =
        UI::RectTransformUtility::WorldToScreenPoint(cam_, background->Owner().Position());
    Vector2 radius = background->Size() * 0.5f;
    float scale = canvas_ ? canvas_->ScaleFactor() : 1.f;
    Vector2 dir = (e.position - centre) / (radius * scale);
    if (axisOptions == AxisOptions::Horizontal) dir.y = 0.f;
    if (axisOptions == AxisOptions::Vertical) dir.x = 0.f;
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = Vector2(0.f);  // zero-size background
    keyboardActive_ = false;
    if (rec) {
        rec->Direction = dir;
        float mag = glm::length(dir);
        HandleInput(mag, mag > 0.f ? dir / mag : Vector2(0.f), radius, cam_);
        dir = rec->Direction;
    }
    PlaceHandle(dir);
    dragging_ = true;
}

void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2, UI::ScreenCamera*) {
    InputHandlerData* rec = Record();
    if (!rec) return;
    if (magnitude <= deadZone)
        rec->Direction = Vector2(0.f);
    else if (magnitude > 1.f)
        rec->Direction = normalised;
}

void Joystick::PlaceHandle(Vector2 direction) {
    if (!Engine::IsAlive(handle) || !Engine::IsAlive(background)) return;
    Vector2 radius = background->Size() * 0.5f;
    handle->SetAnchoredPosition(direction * radius * handleRange);
}

void Joystick::OnPointerUp(UI::PointerEventData&) {
    Release();
}

void Joystick::DoDisable() {
    BaseMono::DoDisable();
    Release();
}

void Joystick::Release() {
    if (InputHandlerData* rec = Record()) rec->Direction = Vector2(0.f);
    if (Engine::IsAlive(handle)) handle->SetAnchoredPosition(Vector2(0.f));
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
        Vector2 dir = glm::length(k) > 0.f ? glm::normalize(k) : Vector2(0.f);
        if (rec) rec->Direction = dir;
        PlaceHandle(dir);
        keyboardActive_ = true;
    } else if (keyboardActive_) {
        Release();
    }
}

}  // namespace Kestrune::Input

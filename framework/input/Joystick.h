// Joystick: turns presses and drags on its background into a direction of length at most
// 1, moves its handle to match, and writes the direction into the record its variable
// holds. A press is handled as a drag; the release and disabling reset it to zero.
// With its tick flag set, the keyboard (WASD or arrows) drives the same direction while
// no finger is on the joystick, so the game can be played on a desktop.
// FixedJoystick keeps the background where it was laid out.
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"
#include "framework/input/InputHandlerData.h"

namespace Kestrune::Input {

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public Core::BaseMono,
                 public Engine::UI::IPointerDownHandler,
                 public Engine::UI::IDragHandler,
                 public Engine::UI::IPointerUpHandler {
public:
    InputHandlerDataVariable* data = nullptr;
    float handleRange = 1.f;
    float deadZone = 0.f;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false, snapY = false;  // reserved
    Engine::Ref<Engine::UI::RectTransform> background;
    Engine::Ref<Engine::UI::RectTransform> handle;

    bool Dragging() const { return dragging_; }
    Engine::UI::Canvas* GetCanvas() const { return canvas_; }
    Engine::UI::ScreenCamera* Cam() const { return cam_; }

    // data, handleRange, deadZone, axisOptions, snapX, snapY, background, handle.
    void Fields(Engine::FieldVisitor& f) override;

    void Initialize() override;
    void Tick() override;
    void DoDisable() override;
    void OnPointerDown(Engine::UI::PointerEventData& e) override;
    void OnDrag(Engine::UI::PointerEventData& e) override;
    void OnPointerUp(Engine::UI::PointerEventData& e) override;

protected:
    // Applies the dead zone and the unit-length limit to Direction.
    virtual void HandleInput(float magnitude, Engine::Vector2 normalised, Engine::Vector2 radius,
                             Engine::UI::ScreenCamera* cam);
    InputHandlerData* Record() const;

    bool dragging_ = false;
    bool keyboardActive_ = false;
    Engine::UI::Canvas* canvas_ = nullptr;
    Engine::UI::RectTransform* baseRect_ = nullptr;
    Engine::UI::ScreenCamera* cam_ = nullptr;

private:
    void Release();
    void PlaceHandle(Engine::Vector2 direction);
};

class FixedJoystick : public Joystick {};

}  // namespace Kestrune::Input

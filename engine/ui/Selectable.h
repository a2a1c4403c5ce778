// Selectables: elements the player presses. State tints (normal, pressed, disabled) are
// multiplied into the target graphic; interactable is the element's flag and-ed with
// every canvas group above it. Button raises onClick on a click; Toggle flips isOn and
// shows its check graphic.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI {

struct ColorBlock {
    Color normal = Color::White();
    Color pressed{0.78f, 0.78f, 0.78f, 1.f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ICanvasElement {
public:
    Graphic* targetGraphic = nullptr;
    ColorBlock colors;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // The flag and every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void CanvasUpdate() override { ApplyTint(); }
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Shown while on (its alpha goes to 0 when off).
    Graphic* graphic = nullptr;
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void Fields(FieldVisitor& f) override;
    void OnPointerClick(PointerEventData& e) override;
    void CanvasUpdate() override;

protected:
    void Awake() override;

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace Engine::UI

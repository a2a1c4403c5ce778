/*
 * Turns pointer events into pressed, clicked and on/off state, and shows that state through the
 * target graphic's tint and the toggle's check graphic. CanvasUpdate applies both again, which
 * picks up changes in the canvas groups above that no event here reports.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Owner().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    // Dropping the press keeps the pressed tint from returning when the element is made
    // interactable again.
    if (!v) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::EffectiveInteractable(Owner());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // No interactable check here: a press must end even if a group was disabled meanwhile.
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!IsAlive(targetGraphic)) return;
    Color c = !IsInteractable() ? colors.disabled : pressed_ ? colors.pressed : colors.normal;
    targetGraphic->SetTint(c);
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the current value again raises no event, so a listener that writes the same value
    // back doesn't loop.
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::CanvasUpdate() {
    Selectable::CanvasUpdate();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (IsAlive(graphic)) graphic->SetAlpha(isOn_ ? 1.f : 0.f);
}

}  // namespace Engine::UI

// ScrollView: drags its content rectangle inside a viewport (which clips it), clamped so
// the content never leaves a gap where it is larger than the viewport. The mouse wheel
// scrolls it while the mouse is over the viewport.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

class ScrollView : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public ICanvasElement {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // its own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    float wheelStep = 40.f;  // canvas units per wheel notch
    Event<Vector2> onValueChanged;

    // 0..1 per axis: (0, 0) shows the lower-left end, (0, 1) the top.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 p);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void CanvasUpdate() override;
    void Fields(FieldVisitor& f) override;

private:
    RectTransform& View();
    // Content's lower-left and upper-right in the viewport's local space.
    void ContentBounds(Vector2& min, Vector2& max);
    void Clamp();
    Vector2 lastLocal_{0.f};
};

}  // namespace Engine::UI

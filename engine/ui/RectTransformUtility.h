// Conversions between world, screen and rectangle-local points. A null camera means an
// overlay canvas, whose world space is the screen in pixels.
#pragma once

#include "engine/ui/CanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

struct RectTransformUtility {
    static Vector2 WorldToScreenPoint(const ScreenCamera* cam, const Vector3& world);
    // The point where the screen ray meets the rectangle's plane, in its local space.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const ScreenCamera* cam, Vector2& local);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const ScreenCamera* cam, Vector3& world);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                             const ScreenCamera* cam);
};

// Keeps its rectangle on the screen's safe area (anchors from the safe area, zero
// offsets); place it directly under a screen-space canvas.
class SafeAreaFitter : public Component, public ICanvasElement {
public:
    void CanvasUpdate() override;
    void Apply();

private:
    uint64_t seen_ = 0;
};

}  // namespace Engine::UI

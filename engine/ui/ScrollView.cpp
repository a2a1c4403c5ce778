/*
 * Moves a content rectangle by changing its anchored position, from a drag, the wheel or a
 * normalized position. The sums compare the content's bounds with the viewport's rectangle, both
 * in the viewport's local space. Drag and wheel moves are clamped afterwards and then reported
 * through onValueChanged. A drag needs OnBeginDrag first, since it stores the point that OnDrag
 * measures from.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {

RectTransform& ScrollView::View() {
    return viewport ? *viewport : RectOf(Owner());
}

void ScrollView::ContentBounds(Vector2& min, Vector2& max) {
    Rect r = content->GetRect();
    Vector3 a = View().Owner().InverseTransformPoint(content->LocalToWorld(r.Min()));
    Vector3 b = View().Owner().InverseTransformPoint(content->LocalToWorld(r.Max()));
    // Min and max are taken again after the transforms, since a flipped or turned content can swap
    // its corners.
    min = glm::min(Vector2(a), Vector2(b));
    max = glm::max(Vector2(a), Vector2(b));
}

void ScrollView::Clamp() {
    if (!content) return;
    Vector2 cmin, cmax;
    ContentBounds(cmin, cmax);
    Rect v = View().GetRect();
    Vector2 shift(0.f);
    for (int a = 0; a < 2; ++a) {
        float vmin = v.Min()[a], vmax = v.Max()[a];
        // On each axis the content either fits, and is pinned, or is larger and may only close a
        // gap. With a view of 0..100, content at 20..220 shifts by -20, and content at -150..50
        // shifts by 50.
        if (cmax[a] - cmin[a] <= vmax - vmin) {
            // Smaller than the view: pinned to the left / top edge.
            shift[a] = a == 0 ? vmin - cmin[a] : vmax - cmax[a];
        } else if (cmin[a] > vmin) {
            shift[a] = vmin - cmin[a];
        } else if (cmax[a] < vmax) {
            shift[a] = vmax - cmax[a];
        }
    }
    if (shift != Vector2(0.f)) content->SetAnchoredPosition(content->AnchoredPosition() + shift);
}

Vector2 ScrollView::NormalizedPosition() {
    if (!content) return Vector2(0.f);
    Vector2 cmin, cmax;
    ContentBounds(cmin, cmax);
    Rect v = View().GetRect();
    Vector2 out(0.f);
    for (int a = 0; a < 2; ++a) {
        // Range is how far the content can travel. A view of 0..100 over content at -50..150 has a
        // range of 100 and gives 50 / 100 = 0.5. Content that fits has no travel and reports 0.
        float range = (cmax[a] - cmin[a]) - (v.Max()[a] - v.Min()[a]);
        out[a] = range > 0.f ? std::clamp((v.Min()[a] - cmin[a]) / range, 0.f, 1.f) : 0.f;
    }
    return out;
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
    if (!content) return;
    Vector2 cmin, cmax;
    ContentBounds(cmin, cmax);
    Rect v = View().GetRect();
    Vector2 shift(0.f);
    for (int a = 0; a < 2; ++a) {
        float range = (cmax[a] - cmin[a]) - (v.Max()[a] - v.Min()[a]);
        if (range <= 0.f) continue;
        // The inverse of NormalizedPosition: for a view starting at 0 and a range of 100, 0.25
        // puts the content's lower edge at -25. An axis that fits was skipped above and stays put.
        float wantMin = v.Min()[a] - std::clamp(p[a], 0.f, 1.f) * range;
        shift[a] = wantMin - cmin[a];
    }
    content->SetAnchoredPosition(content->AnchoredPosition() + shift);
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
    // From the press, so the content stays under the finger across the drag threshold.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), e.pressPosition,
                                                             e.pressEventCamera, lastLocal_);
}

void ScrollView::OnDrag(PointerEventData& e) {
    if (!content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), e.position,
                                                                  e.pressEventCamera, local))
        return;
    Vector2 d = local - lastLocal_;
    // Stored before the axis flags and the clamp apply, so travel past an end isn't saved up:
    // turning back moves the content at once.
    lastLocal_ = local;
    if (!horizontal) d.x = 0.f;
    if (!vertical) d.y = 0.f;
    content->SetAnchoredPosition(content->AnchoredPosition() + d);
    Clamp();
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::OnEndDrag(PointerEventData&) {
    Clamp();
}

void ScrollView::CanvasUpdate() {
    const Input& in = Input::Instance();
    Vector2 wheel = in.WheelThisFrame();
    // Leaves early on frames without wheel movement, before the canvas lookup and hit test.
    if (!content || wheel == Vector2(0.f)) return;
    Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    ScreenCamera* cam = canvas ? canvas->EventCamera() : nullptr;
    if (!RectTransformUtility::RectangleContainsScreenPoint(View(), in.MousePosition(), cam))
        return;
    // Wheel away from the user shows what is above: the content moves down.
    Vector2 d{horizontal ? wheel.x * wheelStep : 0.f, vertical ? -wheel.y * wheelStep : 0.f};
    content->SetAnchoredPosition(content->AnchoredPosition() + d);
    Clamp();
    onValueChanged.Invoke(NormalizedPosition());
}

}  // namespace Engine::UI

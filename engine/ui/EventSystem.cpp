/*
 * Turns finger states into press, move and release calls on UI handlers, and finds what lies under
 * a screen point. A press picks the targets of the whole gesture, and later moves and the release
 * reuse them, so a drag stays with its handler even after the finger leaves it. Hit-testing runs
 * backwards through the drawing order, which makes the first hit the top one. Pointer state lives
 * between frames in a map keyed by finger index, with targets held as Refs and fetched again
 * before use.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine::UI {

namespace {

bool ScreenToLocal(const RectTransform& rt, Vector2 screen, ScreenCamera* cam, Vector2& local) {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, cam, local);
}

// The point must lie inside the enabled mask of each object from the graphic's own up to the top
// of the tree, so one miss settles it.
bool InsideMasks(const Graphic& g, Vector2 screen, ScreenCamera* cam) {
    for (const SceneObject* o = &g.Owner(); o; o = o->Parent()) {
        auto* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->Enabled()) continue;
        Vector2 local;
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt || !ScreenToLocal(*rt, screen, cam, local) || !rt->GetRect().Contains(local))
            return false;
    }
    return true;
}

}  // namespace

EventSystem& EventSystem::Current() {
    static EventSystem es;
    return es;
}

void EventSystem::Reset() {
    pointers_.clear();
    selected_.Reset();
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastHit>& hits) const {
    hits.clear();
    static std::vector<Canvas*> canvases;  // kept: raycasts per frame allocate nothing
    Canvas::SortedForDrawingInto(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        ScreenCamera* cam = c->EventCamera();
        // Without a camera there is no view through which to map a screen point onto a world-space
        // canvas.
        if (c->EffectiveRenderMode() == RenderMode::WorldSpace && !cam) continue;
        const auto& gs = c->Graphics();
        for (auto g = gs.rbegin(); g != gs.rend(); ++g) {
            Graphic* gr = *g;
            // The cheap tests come first; the group and mask checks each walk up the parents.
            if (!IsAlive(gr) || !gr->IsActiveAndEnabled() || !gr->RaycastTarget()) continue;
            if (!CanvasGroup::EffectiveBlocksRaycasts(gr->Owner())) continue;
            Vector2 local;
            const RectTransform& rt = gr->Rect();
            if (!ScreenToLocal(rt, screen, cam, local) || !rt.GetRect().Contains(local)) continue;
            if (!InsideMasks(*gr, screen, cam)) continue;
            hits.push_back({gr, c});
        }
    }
}

// Leaves `hit` untouched on a miss. Press relies on this when it tests hit.canvas for null.
bool EventSystem::Raycast(Vector2 screen, RaycastHit& hit) const {
    std::vector<RaycastHit> hits;
    RaycastAll(screen, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool EventSystem::IsPointerOverUI(Vector2 screen) const {
    RaycastHit hit;
    return Raycast(screen, hit);
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    // A finger that pressed on UI still counts after sliding off it, as long as the pressed object
    // exists.
    return it->second.raw.Get() != nullptr || IsPointerOverUI(it->second.data.position);
}

SceneObject* EventSystem::Selected() const {
    return selected_.Get();
}

void EventSystem::SetSelected(SceneObject* object) {
    SceneObject* old = selected_.Get();
    if (old == object) return;
    // The selection changes before OnDeselect runs, so a handler that asks for Selected() already
    // sees the new object.
    selected_.Reset(object);
    if (old) Execute<IKeyboardHandler>(old, [](IKeyboardHandler& h) { h.OnDeselect(); });
}

void EventSystem::Process(const Input& input) {
    for (const Finger& f : input.Fingers()) {
        auto it = pointers_.find(f.index);
        // A finger first seen while already held is treated as a new press, and a repeated down on
        // a known index starts again with a fresh Pointer.
        if (f.down || it == pointers_.end()) {
            if (!f.down && f.up) continue;  // pressed and released before we saw it
            Pointer& p = pointers_[f.index];
            p = Pointer{};
            Press(p, f);
            it = pointers_.find(f.index);
        }
        if (!f.down && (f.screenPosition != it->second.data.position)) Move(it->second, f);
        // Down and up in the same frame give a press and then a release, so a very quick tap still
        // clicks.
        if (f.up) {
            Release(it->second, f);
            pointers_.erase(it);
        }
    }
    // Pointers whose finger vanished without an up (focus loss) end here.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!input.FingerByIndex(it->first)) {
            Finger gone;
            gone.index = it->first;
            // The last known position makes the final delta zero.
            gone.screenPosition = it->second.data.position;
            Release(it->second, gone);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // Comes after the pointers, so a press that took the focus away this frame also stops the
    // keys.
    if (SceneObject* sel = selected_.Get())
        Execute<IKeyboardHandler>(sel, [&](IKeyboardHandler& h) { h.OnKeyboard(input); });
}

void EventSystem::Press(Pointer& p, const Finger& f) {
    PointerEventData& d = p.data;
    d.pointerId = f.index;
    d.position = d.pressPosition = f.screenPosition;
    d.delta = Vector2(0.f);
    d.eligibleForClick = true;
    d.dragging = false;
    RaycastHit hit;
    SceneObject* target = Raycast(f.screenPosition, hit) ? &hit.graphic->Owner() : nullptr;
    d.pressEventCamera = hit.canvas ? hit.canvas->EventCamera() : nullptr;
    d.rawPointerPress = target;
    p.raw.Reset(target);
    SceneObject* press = FindHandler<IPointerDownHandler>(target);
    // An object that handles only clicks must still be stored as pressed, or Release could not
    // match it.
    if (!press) press = FindHandler<IPointerClickHandler>(target);
    p.press.Reset(press);
    d.pointerPress = press;
    SceneObject* drag = FindHandler<IDragHandler>(target);
    p.drag.Reset(drag);
    d.pointerDrag = drag;
    // Pressing elsewhere takes the keyboard focus away from a text field.
    if (selected_.Get() && (!target || !target->IsChildOf(*selected_.Get())) &&
        target != selected_.Get())
        SetSelected(nullptr);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(Pointer& p, const Finger& f) {
    PointerEventData& d = p.data;
    d.delta = f.screenPosition - d.position;
    d.position = f.screenPosition;
    // The event data holds raw pointers, refreshed from the Refs because an object may have gone
    // since the last event.
    d.pointerPress = p.press.Get();
    d.pointerDrag = p.drag.Get();
    SceneObject* drag = p.drag.Get();
    if (!drag) return;
    // Measured from the press point, not from the last position: with a threshold of 10, steps of
    // 4 pixels start the drag on the third move, at 12. That same move also sends the first
    // OnDrag.
    if (!d.dragging && glm::length(d.position - d.pressPosition) >= dragThreshold) {
        d.dragging = true;
        d.eligibleForClick = false;  // a drag is not a click
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    if (d.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& p, const Finger& f) {
    PointerEventData& d = p.data;
    d.delta = f.screenPosition - d.position;
    d.position = f.screenPosition;
    SceneObject* press = p.press.Get();
    d.pointerPress = press;
    d.pointerDrag = p.drag.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    RaycastHit hit;
    // Looks again after OnPointerUp, which may have changed the tree.
    SceneObject* over = Raycast(f.screenPosition, hit) ? &hit.graphic->Owner() : nullptr;
    SceneObject* clickTarget = FindHandler<IPointerClickHandler>(over);
    // A click needs the same handler at both ends, no drag in between and a finger that was not
    // cancelled.
    if (press && d.eligibleForClick && clickTarget == press && f.phase != FingerPhase::Canceled)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) {
        if (SceneObject* drag = p.drag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Cleared last, so the up, click and end-drag handlers can still see that a drag was under
    // way.
    d.dragging = false;
}

}  // namespace Engine::UI

// The UI event system: every frame it turns the input's fingers into pointer events for
// the top-most raycast target under each finger (overlay canvases above camera canvases
// above world-space ones, then by sorting order, then the last drawn). A handler is the
// first object, from the hit object up through its parents, with a component that
// implements the handler interface (chain of responsibility).
//   press:   OnPointerDown to the press handler; the drag handler is chosen now
//   move:    OnBeginDrag once the finger has moved dragThreshold pixels, then OnDrag
//   release: OnPointerUp to the press handler; OnPointerClick when the finger is
//            released over the object it pressed; OnEndDrag when dragging
// CanvasGroups with blocksRaycasts off hide their subtree from hits.
#pragma once

#include <map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

class Graphic;
class Canvas;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.f};
    Vector2 pressPosition{0.f};
    Vector2 delta{0.f};
    // The camera of the canvas that was hit (none for overlay canvases).
    ScreenCamera* pressEventCamera = nullptr;
    SceneObject* pointerPress = nullptr;  // the object that took the press
    SceneObject* pointerDrag = nullptr;
    SceneObject* rawPointerPress = nullptr;  // the object hit
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The focused element (an input field) gets the keyboard every frame.
class IKeyboardHandler {
public:
    virtual ~IKeyboardHandler() = default;
    virtual void OnKeyboard(const Input& input) = 0;
    virtual void OnDeselect() = 0;
};

struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem {
public:
    static EventSystem& Current();

    float dragThreshold = 10.f;

    // Reads the fingers of `input` and dispatches this frame's pointer events.
    void Process(const Input& input);
    // The top-most target under a screen point, if any.
    bool Raycast(Vector2 screen, RaycastHit& hit) const;
    void RaycastAll(Vector2 screen, std::vector<RaycastHit>& hits) const;
    bool IsPointerOverUI(Vector2 screen) const;
    // Is this finger (by index) over UI now, or did it press on UI.
    bool IsPointerOverUI(int pointerId) const;

    SceneObject* Selected() const;
    void SetSelected(SceneObject* object);
    // Forgets every pointer and the selection (scene changes, tests).
    void Reset();

private:
    struct Pointer {
        PointerEventData data;
        Ref<SceneObject> press, drag, raw;
    };
    void Press(Pointer& p, const Finger& f);
    void Move(Pointer& p, const Finger& f);
    void Release(Pointer& p, const Finger& f);
    std::map<int, Pointer> pointers_;
    Ref<SceneObject> selected_;
};

// The object from `start` up that has a component of type T (active and enabled).
template <class T>
SceneObject* FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent())
        for (auto& c : o->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) return o;
    return nullptr;
}

// Calls `f` on every active and enabled component of `o` that implements T.
template <class T, class F>
bool Execute(SceneObject* o, F f) {
    if (!o) return false;
    bool any = false;
    // Copy: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) {
            f(*dynamic_cast<T*>(c));
            any = true;
        }
    return any;
}

}  // namespace Engine::UI

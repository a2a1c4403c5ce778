/*
 * Turns SDL events into the input state that callers read: fingers, keys, typed text, wheel and
 * pointer. HandleEvent sends touches and the left mouse button through the same Press, Move and
 * Release, so the mouse acts as one more finger. Positions are in pixels with y pointing up. Flags
 * such as `down`, `up` and `pressed_` last until BeginFrame clears them, so it must run before a
 * frame's events are handled, while held keys and touching fingers carry over.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace Engine {

Input& Input::Instance() {
    static Input input;
    return input;
}

Input::Input() = default;

void Input::SetScreenSize(int pixelWidth, int pixelHeight, float pixelsPerPoint) {
    // Sizes stay at least 1, and a scale that is not positive falls back to 1, so the conversions
    // below have usable factors.
    width_ = std::max(1, pixelWidth);
    height_ = std::max(1, pixelHeight);
    pixelsPerPoint_ = pixelsPerPoint > 0.f ? pixelsPerPoint : 1.f;
}

// Fingers disappear without an Ended or Canceled phase and keys without a release flag. Pointers
// obtained from GetFingers are no longer valid afterwards.
void Input::Reset() {
    fingers_.clear();
    keys_.fill(false);
    pressed_.fill(false);
    released_.fill(false);
    text_.clear();
    composition_.clear();
    keyEvents_.clear();
    pointerDown_ = false;
}

void Input::EnsureFrame() {
    // BeginFrame records the frame count, so repeated calls within a frame do nothing.
    if (begunFrame_ != Time::FrameCount()) BeginFrame();
}

void Input::BeginFrame() {
    begunFrame_ = Time::FrameCount();
    float dt = Time::UnscaledDeltaTime();
    // A released finger stays in the list until here, so readers can see its `up` and `tap` first.
    std::erase_if(fingers_, [](const Finger& f) { return f.up; });
    for (Finger& f : fingers_) {
        f.down = false;
        f.tap = false;
        // From here on, `screenPosition` minus `lastScreenPosition` is the movement within the new
        // frame.
        f.lastScreenPosition = f.screenPosition;
        if (f.phase == FingerPhase::Began || f.phase == FingerPhase::Moved)
            f.phase = FingerPhase::Stationary;
        // Unscaled time keeps the tap limit the same when game time is slowed or paused.
        f.age += dt;
    }
    pressed_.fill(false);
    released_.fill(false);
    text_.clear();
    keyEvents_.clear();
    pointerDown_ = false;
    wheel_ = Vector2(0.f);
}

// SDL gives touches as fractions of the window with y down. At height 1080, y 0.25 becomes 810.
Vector2 Input::FromTouch(float x, float y) const {
    return {x * width_, (1.f - y) * height_};
}

// Mouse positions come in window points, so they are scaled before y is flipped: with height 1600
// and scale 2, y 100 becomes 1400.
Vector2 Input::FromMouse(int x, int y) const {
    return {x * pixelsPerPoint_, height_ - y * pixelsPerPoint_};
}

Finger* Input::Find(int64_t source, bool mouse) {
    // The mouse flag keeps the mouse's id 0 apart from a touch with id 0. Released fingers are
    // skipped, so an id used again in the same frame can start a new finger.
    for (Finger& f : fingers_)
        if (f.sourceId == source && f.mouse == mouse && !f.up) return &f;
    return nullptr;
}

const Finger* Input::FingerByIndex(int index) const {
    for (const Finger& f : fingers_)
        if (f.index == index) return &f;
    return nullptr;
}

void Input::Press(int64_t source, bool mouse, Vector2 pos) {
    // A source that is already down is not added twice.
    if (Find(source, mouse)) return;
    if (!multiTouch_) {
        for (const Finger& f : fingers_)
            if (!f.up) return;  // one finger at a time
    }
    // Takes the lowest free index: with 0 and 2 in use, the new finger gets 1. A released finger
    // holds its index until BeginFrame removes it.
    int index = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const Finger& f) { return f.index == index; }))
        ++index;
    Finger f;
    f.index = index;
    f.sourceId = source;
    f.mouse = mouse;
    f.phase = FingerPhase::Began;
    f.screenPosition = f.startScreenPosition = f.lastScreenPosition = pos;
    f.down = true;
    f.touching = true;
    // Decided once at the press, so dragging onto or off the UI later does not change it.
    f.startedOverUI = overUI_ ? overUI_(pos) : false;
    fingers_.push_back(f);
    if (!pointerDown_) {
        pointerDown_ = true;
        pointer_ = pos;
    }
}

void Input::Move(int64_t source, bool mouse, Vector2 pos) {
    if (Finger* f = Find(source, mouse)) {
        f->screenPosition = pos;
        // Began is kept when motion follows in the same frame, otherwise readers would miss the
        // start.
        if (f->phase != FingerPhase::Began) f->phase = FingerPhase::Moved;
    }
    // Runs without a finger too, so the pointer follows a mouse with no button held.
    pointer_ = pos;
}

void Input::Release(int64_t source, bool mouse, Vector2 pos, bool canceled) {
    Finger* f = Find(source, mouse);
    if (!f) return;
    f->screenPosition = pos;
    f->phase = canceled ? FingerPhase::Canceled : FingerPhase::Ended;
    f->touching = false;
    f->up = true;
    // Compares only the start and end points, so a finger that wanders and returns in time still
    // counts as a tap.
    f->tap =
        !canceled && f->age <= kTapTime && glm::length(pos - f->startScreenPosition) <= kTapMaxMove;
    pointer_ = pos;
}

void Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // synthesised from the mouse
            Vector2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                Press(id, false, p);
            else if (e.type == SDL_FINGERMOTION)
                Move(id, false, p);
            else
                Release(id, false, p, false);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes from touches are dropped, as each touch already arrives
            // as a finger event.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(0, true, FromMouse(e.button.x, e.button.y));
            else
                Release(0, true, FromMouse(e.button.x, e.button.y), false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ = FromMouse(e.motion.x, e.motion.y);
            Move(0, true, mouse_);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            // Several wheel events in a frame add up, and a flipped direction is turned back
            // first.
            wheel_ += Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Scancode sc = e.key.keysym.scancode;
            // The scancode indexes the key arrays, so values outside them are refused.
            if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
            mods_ = static_cast<SDL_Keymod>(e.key.keysym.mod);
            if (e.type == SDL_KEYDOWN) {
                // Key repeats arrive while the key is already held, so they do not count as new
                // presses.
                if (!keys_[sc]) pressed_[sc] = true;
                keys_[sc] = true;
                keyEvents_.push_back(e.key.keysym);  // repeats too: held backspace deletes on
            } else {
                keys_[sc] = false;
                released_[sc] = true;
            }
            break;
        }
        case SDL_TEXTINPUT:
            text_ += e.text.text;
            // Committed text ends the composition that led to it.
            composition_.clear();
            break;
        case SDL_TEXTEDITING:
            composition_ = e.edit.text;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A finger or key held while the window lost focus never sends its release.
                for (Finger& f : fingers_)
                    if (!f.up) Release(f.sourceId, f.mouse, f.screenPosition, true);
                keys_.fill(false);
            }
            break;
        default:
            break;
    }
}

// The pointers refer into `fingers_`; use them before the next press, BeginFrame or Reset, which
// can move or remove entries.
void Input::GetFingers(std::vector<const Finger*>& out, bool ignoreStartedOverUI,
                       bool includeReleased) const {
    out.clear();
    for (const Finger& f : fingers_) {
        if (ignoreStartedOverUI && f.startedOverUI) continue;
        if (!includeReleased && f.up) continue;
        out.push_back(&f);
    }
}

bool Input::PointerDownThisFrame() const {
    return pointerDown_;
}

// Opposite keys cancel out. The result is not normalized, so D and W together give (1, 1).
Vector2 Input::KeyboardDirection() const {
    Vector2 d{0.f};
    if (keys_[SDL_SCANCODE_D] || keys_[SDL_SCANCODE_RIGHT]) d.x += 1.f;
    if (keys_[SDL_SCANCODE_A] || keys_[SDL_SCANCODE_LEFT]) d.x -= 1.f;
    if (keys_[SDL_SCANCODE_W] || keys_[SDL_SCANCODE_UP]) d.y += 1.f;
    if (keys_[SDL_SCANCODE_S] || keys_[SDL_SCANCODE_DOWN]) d.y -= 1.f;
    return d;
}

Vector3 Input::WorldPosition(const Finger& f, float distance) const {
    // Without a projection callback the result is the zero vector.
    return project_ ? project_(f.screenPosition, distance) : Vector3(0.f);
}

}  // namespace Engine

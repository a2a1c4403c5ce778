// Input: fingers, keyboard and text entry, fed by the platform's SDL events.
// The window code calls BeginFrame() once per frame, then HandleEvent() for each event;
// everything else only reads. Touch events give fingers; the left mouse button emulates
// one finger (SDL's own touch<->mouse synthesis is ignored so nothing is counted twice).
// Screen positions are pixels with the origin at the bottom-left.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

enum class FingerPhase { Began, Moved, Stationary, Ended, Canceled };

struct Finger {
    int index = 0;         // small id, lowest free at the press, stable while down
    int64_t sourceId = 0;  // the platform's finger id
    bool mouse = false;    // the mouse's emulated finger
    FingerPhase phase = FingerPhase::Began;
    Vector2 screenPosition{0.f};
    Vector2 startScreenPosition{0.f};
    Vector2 lastScreenPosition{0.f};  // at the end of the previous frame
    float age = 0.f;                  // realtime seconds since the press
    bool down = false;                // went down this frame
    bool up = false;                  // went up this frame (its last frame in the list)
    bool touching = false;
    bool tap = false;  // went up this frame after a short press that barely moved
    bool startedOverUI = false;
    Vector2 Delta() const { return screenPosition - lastScreenPosition; }
};

class Input {
public:
    // A press shorter than this that moved less than tapMaxMove pixels is a tap.
    static constexpr float kTapTime = 0.25f;
    static constexpr float kTapMaxMove = 25.f;

    static Input& Instance();

    // Frame boundary: drops fingers released last frame, clears per-frame flags.
    void BeginFrame();
    // BeginFrame() unless it already ran in this frame (several callers may reach it first).
    void EnsureFrame();
    void HandleEvent(const SDL_Event& e);

    // Screen size in pixels (touch coordinates are normalised; mouse ones are window
    // points, scaled by pixels / points).
    void SetScreenSize(int pixelWidth, int pixelHeight, float pixelsPerPoint = 1.f);
    Vector2 ScreenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    float PixelsPerPoint() const { return pixelsPerPoint_; }

    // With multi-touch off only the first finger down is tracked until it lifts.
    void SetMultiTouch(bool on) { multiTouch_ = on; }
    bool MultiTouch() const { return multiTouch_; }

    // Fingers down now, plus those that went up this frame.
    const std::vector<Finger>& Fingers() const { return fingers_; }
    const Finger* FingerByIndex(int index) const;
    // Filter: fingers optionally without those that started over UI, optionally without
    // the ones released this frame.
    void GetFingers(std::vector<const Finger*>& out, bool ignoreStartedOverUI,
                    bool includeReleased) const;

    // The primary pointer (first finger or the mouse).
    bool PointerDownThisFrame() const;
    Vector2 PointerPosition() const { return pointer_; }

    // Mouse wheel movement this frame (y > 0: away from the user) and where the mouse is.
    Vector2 WheelThisFrame() const { return wheel_; }
    Vector2 MousePosition() const { return mouse_; }

    bool GetKey(SDL_Scancode key) const { return keys_[key]; }
    bool GetKeyDown(SDL_Scancode key) const { return pressed_[key]; }
    bool GetKeyUp(SDL_Scancode key) const { return released_[key]; }
    // Keyboard direction from WASD and the arrow keys: each component -1, 0 or 1.
    Vector2 KeyboardDirection() const;
    SDL_Keymod Modifiers() const { return mods_; }

    // Text typed this frame (UTF-8, after the input method) and key events, for the
    // focused text field.
    const std::string& TextThisFrame() const { return text_; }
    const std::string& Composition() const { return composition_; }
    const std::vector<SDL_Keysym>& KeysThisFrame() const { return keyEvents_; }

    // Asked once per press: does this screen point lie over a UI element?
    void SetOverUIQuery(std::function<bool(Vector2)> query) { overUI_ = std::move(query); }
    // Projects a screen point into the world at `distance` from the camera.
    void SetWorldProjection(std::function<Vector3(Vector2, float)> project) {
        project_ = std::move(project);
    }
    Vector3 WorldPosition(const Finger& f, float distance) const;

    // Drops every finger and key (focus loss, tests).
    void Reset();

private:
    Input();
    void Press(int64_t source, bool mouse, Vector2 pos);
    void Move(int64_t source, bool mouse, Vector2 pos);
    void Release(int64_t source, bool mouse, Vector2 pos, bool canceled);
    Finger* Find(int64_t source, bool mouse);
    Vector2 FromTouch(float x, float y) const;
    Vector2 FromMouse(int x, int y) const;

    std::vector<Finger> fingers_;
    std::array<bool, SDL_NUM_SCANCODES> keys_{}, pressed_{}, released_{};
    SDL_Keymod mods_ = KMOD_NONE;
    std::string text_, composition_;
    std::vector<SDL_Keysym> keyEvents_;
    Vector2 pointer_{0.f};
    Vector2 wheel_{0.f}, mouse_{0.f};
    bool pointerDown_ = false;
    int width_ = 1280, height_ = 720;
    float pixelsPerPoint_ = 1.f;
    bool multiTouch_ = true;
    int64_t begunFrame_ = -1;
    std::function<bool(Vector2)> overUI_;
    std::function<Vector3(Vector2, float)> project_;
};

}  // namespace Engine

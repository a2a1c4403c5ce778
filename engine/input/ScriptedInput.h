// ScriptedInput: a timeline of touches, mouse clicks and keys turned into the same SDL
// events a device sends, handed to Input at the frame they are due. Tests and autoplay
// drive the game through it, so they go through exactly the code a player does.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class Application;
class Input;

class ScriptedInput {
public:
    // Positions are screen pixels, origin bottom-left, at the frame number given.
    ScriptedInput& TouchDown(int64_t frame, int finger, Vector2 pos);
    ScriptedInput& TouchMove(int64_t frame, int finger, Vector2 pos);
    ScriptedInput& TouchUp(int64_t frame, int finger, Vector2 pos);
    // A straight drag from `from` to `to` over `frames` frames, pressed at `frame`.
    ScriptedInput& Drag(int64_t frame, int finger, Vector2 from, Vector2 to, int frames);
    ScriptedInput& KeyDown(int64_t frame, SDL_Scancode key);
    ScriptedInput& KeyUp(int64_t frame, SDL_Scancode key);
    ScriptedInput& Text(int64_t frame, const std::string& utf8);
    ScriptedInput& MouseDown(int64_t frame, Vector2 pos);
    ScriptedInput& MouseUp(int64_t frame, Vector2 pos);

    // Feeds `input` every event due at `frame` (call after its BeginFrame).
    void Feed(Input& input, int64_t frame);
    bool Finished(int64_t frame) const;
    // Autoplay: from the next frame of `app` on, step k of the script is fed in its k-th
    // frame, at the start of the input phase. The script must outlive the application or
    // Stop() first.
    void Play(Application& app);
    void Stop();

private:
    enum class Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Text, MouseDown, MouseUp };
    struct Step {
        Step(int64_t f, Kind k, int fi = 0, Vector2 p = Vector2(0.f),
             SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, std::string t = {})
            : frame(f), kind(k), finger(fi), pos(p), key(sc), text(std::move(t)) {}
        int64_t frame;
        Kind kind;
        int finger;
        Vector2 pos;
        SDL_Scancode key;
        std::string text;
    };
    ScriptedInput& Add(Step s);
    std::vector<Step> steps_;  // kept in frame order (stable for equal frames)
    Application* app_ = nullptr;
    uint64_t token_ = 0;
    int64_t startFrame_ = 0;
};

}  // namespace Engine

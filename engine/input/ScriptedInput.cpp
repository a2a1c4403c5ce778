/*
 * Replays a timeline of touches, keys, text and clicks as SDL events. The builder methods go
 * through Add, which keeps steps sorted by frame, so Feed can find those due by binary search and
 * hand them to Input::HandleEvent. Play makes an application's input phase call Feed with frames
 * counted from the next one. Steps are not consumed, so a script can be replayed.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace Engine {

ScriptedInput& ScriptedInput::Add(Step s) {
    // Inserting after equal frames keeps the order of adding: with steps at 3, 5, 5, a new 5 goes
    // last and a new 4 to index 1.
    auto at = std::upper_bound(steps_.begin(), steps_.end(), s.frame,
                               [](int64_t f, const Step& x) { return f < x.frame; });
    steps_.insert(at, std::move(s));
    return *this;
}

ScriptedInput& ScriptedInput::TouchDown(int64_t frame, int finger, Vector2 pos) {
    return Add(Step(frame, Kind::TouchDown, finger, pos));
}
ScriptedInput& ScriptedInput::TouchMove(int64_t frame, int finger, Vector2 pos) {
    return Add(Step(frame, Kind::TouchMove, finger, pos));
}
ScriptedInput& ScriptedInput::TouchUp(int64_t frame, int finger, Vector2 pos) {
    return Add(Step(frame, Kind::TouchUp, finger, pos));
}
ScriptedInput& ScriptedInput::Drag(int64_t frame, int finger, Vector2 from, Vector2 to,
                                   int frames) {
    TouchDown(frame, finger, from);
    // A count of zero or less still gets one move, so `to` is reached before the release. Frame 10
    // with 4 frames presses at 10, moves at 11 to 14 and lifts at 15.
    frames = std::max(1, frames);
    for (int i = 1; i <= frames; ++i)
        TouchMove(frame + i, finger, from + (to - from) * (static_cast<float>(i) / frames));
    return TouchUp(frame + frames + 1, finger, to);
}
ScriptedInput& ScriptedInput::KeyDown(int64_t frame, SDL_Scancode key) {
    return Add(Step(frame, Kind::KeyDown, 0, {}, key));
}
ScriptedInput& ScriptedInput::KeyUp(int64_t frame, SDL_Scancode key) {
    return Add(Step(frame, Kind::KeyUp, 0, {}, key));
}
ScriptedInput& ScriptedInput::Text(int64_t frame, const std::string& utf8) {
    return Add(Step(frame, Kind::Text, 0, {}, SDL_SCANCODE_UNKNOWN, utf8));
}
ScriptedInput& ScriptedInput::MouseDown(int64_t frame, Vector2 pos) {
    return Add(Step(frame, Kind::MouseDown, 0, pos));
}
ScriptedInput& ScriptedInput::MouseUp(int64_t frame, Vector2 pos) {
    return Add(Step(frame, Kind::MouseUp, 0, pos));
}

bool ScriptedInput::Finished(int64_t frame) const {
    // Strict, because the last step is still due in its own frame: with it at 15, this turns true
    // at 16.
    return steps_.empty() || steps_.back().frame < frame;
}

void ScriptedInput::Feed(Input& input, int64_t frame) {
    Vector2 size = input.ScreenSize();
    // Matches exactly: steps of a skipped frame number are not caught up later.
    auto first = std::lower_bound(steps_.begin(), steps_.end(), frame,
                                  [](const Step& x, int64_t f) { return x.frame < f; });
    for (auto it = first; it != steps_.end() && it->frame == frame; ++it) {
        const Step& s = *it;
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        switch (s.kind) {
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp:
                e.type = s.kind == Kind::TouchDown   ? SDL_FINGERDOWN
                         : s.kind == Kind::TouchMove ? SDL_FINGERMOTION
                                                     : SDL_FINGERUP;
                e.tfinger.touchId = 1;
                e.tfinger.fingerId = s.finger;
                // Touch coordinates are fractions of the screen: on 1280x720, pixel (320, 180) is
                // sent as (0.25, 0.75).
                e.tfinger.x = s.pos.x / size.x;
                e.tfinger.y = 1.f - s.pos.y / size.y;  // SDL's origin is the top-left
                e.tfinger.pressure = 1.f;
                break;
            case Kind::KeyDown:
            case Kind::KeyUp:
                e.type = s.kind == Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.state = s.kind == Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.scancode = s.key;
                e.key.keysym.sym = SDL_GetKeyFromScancode(s.key);
                break;
            case Kind::Text:
                e.type = SDL_TEXTINPUT;
                // The zeroed event keeps a terminator after the copy; longer text is cut to fit.
                std::strncpy(e.text.text, s.text.c_str(), sizeof e.text.text - 1);
                break;
            case Kind::MouseDown:
            case Kind::MouseUp:
                e.type = s.kind == Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = static_cast<int>(s.pos.x);
                e.button.y = static_cast<int>(size.y - s.pos.y);
                break;
        }
        input.HandleEvent(e);
    }
}

void ScriptedInput::Play(Application& app) {
    Stop();
    app_ = &app;
    // The next frame is script frame 0; a callback in the current one passes -1.
    startFrame_ = Time::FrameCount() + 1;
    token_ = app.AddPhaseCallback(FramePhase::Input, [this] {
        Input& in = Input::Instance();
        // The frame must begin before events arrive, or a later BeginFrame would clear the flags
        // they set.
        in.EnsureFrame();
        Feed(in, Time::FrameCount() - startFrame_);
    });
}

void ScriptedInput::Stop() {
    // Compared before use, so an application that is no longer current is not touched.
    if (app_ && Application::Current() == app_)
        app_->RemovePhaseCallback(FramePhase::Input, token_);
    app_ = nullptr;
}

}  // namespace Engine

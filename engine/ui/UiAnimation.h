// UiAnimation: authored curves that animate a piece of UI over time: the alpha of an object
// (its CanvasGroup when it has one, else its graphic's colour), whether an object is active,
// and the frame an Image shows from its sprite sheet. Alpha is interpolated between keys;
// active and spriteFrame hold each key's value until the next one.
//
//   {"type": "UiAnimation", "length": 1.2, "playOnEnable": true, "tracks": [
//     {"target": "Message", "property": "active", "keys": [{"time": 0, "value": 1},
//                                                         {"time": 1.2, "value": 0}]},
//     {"target": "Message", "property": "alpha", "keys": [{"time": 0, "value": 0},
//                                                        {"time": 0.2, "value": 1}]},
//     {"target": "Blood", "property": "spriteFrame", "keys": [{"time": 0, "value": 0},
//                                                            {"time": 0.1, "value": 1}]}]}
//
// It runs on unscaled time unless `unscaledTime` is false (popups animate while the match is
// frozen). A target path is below the animation's object; empty means the object itself.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace Engine::UI {

enum class UiProperty { Alpha, Active, SpriteFrame };

struct UiCurveKey {
    float time = 0.f;
    float value = 0.f;
    void Fields(FieldVisitor& f);
};

struct UiTrack {
    std::string target;  // object path below the animation's object
    UiProperty property = UiProperty::Alpha;
    std::vector<UiCurveKey> keys;  // in time order
    // The curve's value at `time` (before the first key: the first key's value).
    float Evaluate(float time) const;
    void Fields(FieldVisitor& f);
};

class UiAnimation : public Component {
public:
    std::vector<UiTrack> tracks;
    float length = 0.f;  // 0: the last key's time
    bool loop = false;
    bool playOnEnable = true;
    bool unscaledTime = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    float CurrentTime() const { return time_; }
    float Length() const;
    // Poses every target as at `time` (clamped into the animation).
    void Sample(float time);
    // Raised when a play that does not loop reaches its end.
    Event<> finished;

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Run();
    RoutineHandle routine_{};
    bool playing_ = false;
    float time_ = 0.f;
};

}  // namespace Engine::UI

namespace Engine {
template <class E>
struct EnumNames;
template <>
struct EnumNames<UI::UiProperty> {
    static std::span<const std::string_view> Get();
};
}  // namespace Engine

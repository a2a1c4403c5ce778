/*
 * Plays keyed curves on UI objects: each sample evaluates the tracks at one moment and writes the
 * results to the targets' alpha, active state or sprite frame. Play poses time 0 at once, then a
 * routine adds each frame's delta time and samples again until the end, where it wraps around or
 * raises finished. OnEnable and OnDisable start and stop that routine. Sample also works by
 * itself, to pose the UI without playing.
 */
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {
std::span<const std::string_view> EnumNames<UI::UiProperty>::Get() {
    static constexpr std::string_view names[] = {"alpha", "active", "spriteFrame"};
    return names;
}
}  // namespace Engine

namespace Engine::UI {

void UiCurveKey::Fields(FieldVisitor& f) {
    f("time", time);
    f("value", value);
}

void UiTrack::Fields(FieldVisitor& f) {
    f("target", target);
    f("property", property);
    f("keys", keys);
}

// Looks for the first key later than t and uses the pair around it, so the keys must be in time
// order. With alpha keys (0, 0) and (0.2, 1), t = 0.05 gives 0 + 1 * 0.05 / 0.2 = 0.25.
float UiTrack::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const UiCurveKey& a = keys[i - 1];
        const UiCurveKey& b = keys[i];
        // A time exactly on a later key moves on to the next pair, so a held value switches at its
        // key's own time and not a frame after it.
        if (t >= b.time) continue;
        if (property != UiProperty::Alpha || !(b.time > a.time)) return a.value;
        return a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
    }
    return keys.back().value;
}

// A positive authored length wins, even over later keys. Otherwise the latest last key counts:
// tracks ending at 0.2 and 1.2 give 1.2, and no keys at all give 0.
float UiAnimation::Length() const {
    if (length > 0.f) return length;
    float end = 0.f;
    for (const UiTrack& t : tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    return end;
}

void UiAnimation::Sample(float t) {
    time_ = std::clamp(t, 0.f, Length());
    for (const UiTrack& track : tracks) {
        SceneObject* target = track.target.empty() ? &Owner() : Owner().Find(track.target);
        if (!target) {
            // A path that finds nothing skips only its own track; the remaining tracks are still
            // applied.
            Log::Warning("UiAnimation: no object at \"" + track.target + "\"", Owner().Name());
            continue;
        }
        const float v = track.Evaluate(time_);
        switch (track.property) {
            case UiProperty::Alpha:
                if (auto* group = target->GetComponent<CanvasGroup>()) {
                    group->alpha = std::clamp(v, 0.f, 1.f);
                } else if (auto* g = target->GetComponent<Graphic>()) {
                    Color c = g->GetColor();
                    c.a = std::clamp(v, 0.f, 1.f);
                    g->SetColor(c);
                }
                break;
            case UiProperty::Active:
                // The owner's own active state is left alone, so an active track with an empty
                // path changes nothing.
                if (target != &Owner()) target->SetActive(v >= 0.5f);
                break;
            case UiProperty::SpriteFrame:
                // The small nudge before the floor absorbs float error: 2.99995 becomes 3.00005
                // and shows frame 3, not 2.
                if (auto* image = target->GetComponent<Image>())
                    image->SetSpriteFrame(static_cast<int>(std::floor(v + 1e-4f)));
                break;
        }
    }
}

void UiAnimation::Play() {
    // Stopping first makes a second Play a restart; otherwise two routines would sample the same
    // targets.
    Stop();
    playing_ = true;
    Sample(0.f);
    if (IsActiveAndEnabled()) routine_ = StartRoutine(Run());
}

void UiAnimation::Stop() {
    if (playing_) StopRoutine(routine_);
    playing_ = false;
}

Routine UiAnimation::Run() {
    float t = 0.f;
    const float end = Length();
    for (;;) {
        // The wait comes before the time step because Play has already posed time 0.
        NextFrame next;  // named: g++ 12 destroys a temporary awaiter twice when stopped here
        co_await next;
        t += unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        if (t >= end) {
            if (loop && end > 0.f) {
                // Keeps the overshoot so that loops don't drift: with end 1.2, a t of 1.25
                // continues at 0.05. A zero length never gets here, as fmod by 0 gives no number;
                // it finishes instead.
                t = std::fmod(t, end);
            } else {
                Sample(end);
                // Cleared before the event, so a listener sees the play as over and may call Play
                // again without Stop trying to stop this routine while it is still running.
                playing_ = false;
                finished.Invoke();
                co_return;
            }
        }
        Sample(t);
    }
}

void UiAnimation::OnEnable() {
    if (playOnEnable) Play();
}

void UiAnimation::OnDisable() {
    Stop();
}

void UiAnimation::Fields(FieldVisitor& f) {
    f("tracks", tracks);
    f("length", length);
    f("loop", loop);
    f("playOnEnable", playOnEnable);
    f("unscaledTime", unscaledTime);
}

}  // namespace Engine::UI

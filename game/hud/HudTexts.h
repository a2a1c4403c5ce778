// The match HUD's texts and rules, apart from the widgets that show them, so each rule is
// one function.
#pragma once

#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace Cragwatch::UI {

// "<color=#FF0000>{0}</color>/{1}": participants connected of all.
std::string WaitingText(int connected, int total);
// The start countdown's digit: the seconds left rounded up.
int CountdownDigit(float secondsLeft);
// The match clock: "{0}d:{1:00}h:{2:00}m", "{0:00}:{1:00}:{2:00}" or "{0:00}:{1:00}",
// whole seconds (truncated).
std::string ClockText(float secondsLeft);
// The seconds part (0 to 59) of the clock's whole seconds.
int ClockSeconds(float secondsLeft);
// The clock turns red and ticks from this many seconds left.
inline constexpr float ClockRedFrom = 11.f;
// "{0}/{1}": delivered of required.
std::string GoalText(int delivered, int required);
// "{0}m": metres, rounded to the nearest whole.
std::string DistanceText(float metres);
// "x{0:0.#}" of a multiplier.
std::string MultiplierText(double m);

// Where an off-screen hint sits, from the target's viewport point (z < 0: behind the
// camera, mirrored): nothing while the target is on screen, else the point 0.4 from the
// centre towards it.
std::optional<Engine::Vector2> HintPoint(Engine::Vector3 viewport);
// `point` moved, where needed, to at least `margin` inside every edge of `area` (the centre
// of an area narrower than two margins).
Engine::Vector2 ClampInside(Engine::Vector2 point, Engine::Rect area, float margin);
// The box hint's rule: with the radar or in the match's last seconds, and never while the
// player carries a box.
inline bool BoxHintShows(bool radar, bool lastSeconds, bool carrying) {
    return (radar || lastSeconds) && !carrying;
}

}  // namespace Cragwatch::UI

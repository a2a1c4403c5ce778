/*
 * Pure functions that turn match numbers into display strings and place hints on the screen; none
 * keeps state between calls.
 */
#include "game/hud/HudTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/format/Format.h"

namespace Cragwatch::UI {

std::string WaitingText(int connected, int total) {
    return Engine::Format("<color=#FF0000>{0}</color>/{1}", connected, total);
}

int CountdownDigit(float secondsLeft) {
    return static_cast<int>(std::ceil(secondsLeft));
}

std::string ClockText(float secondsLeft) {
    int64_t s = secondsLeft > 0.f ? static_cast<int64_t>(secondsLeft) : 0;
    // Each unit is cut from the whole count, and a zero or negative time reads 00:00. 3725.9
    // becomes 3725, so 1 hour, 2 minutes and 5 seconds: 01:02:05.
    int64_t days = s / 86400, hours = s / 3600 % 24, minutes = s / 60 % 60, seconds = s % 60;
    if (days > 0) return Engine::Format("{0}d:{1:00}h:{2:00}m", days, hours, minutes);
    if (hours > 0) return Engine::Format("{0:00}:{1:00}:{2:00}", hours, minutes, seconds);
    return Engine::Format("{0:00}:{1:00}", minutes, seconds);
}

int ClockSeconds(float secondsLeft) {
    return secondsLeft > 0.f ? static_cast<int>(static_cast<int64_t>(secondsLeft) % 60) : 0;
}

std::string GoalText(int delivered, int required) {
    return Engine::Format("{0}/{1}", delivered, required);
}

std::string DistanceText(float metres) {
    // Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return Engine::Format("{0}m", static_cast<int64_t>(std::nearbyint(metres)));
}

std::string MultiplierText(double m) {
    return Engine::Format("x{0:0.#}", m);
}

std::optional<Engine::Vector2> HintPoint(Engine::Vector3 v) {
    if (v.z < 0.f) v.x = -v.x, v.y = -v.y;
    if (v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f) return std::nullopt;
    Engine::Vector2 d(v.x - 0.5f, v.y - 0.5f);
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-6f) return std::nullopt;
    // A target at (1.5, 0.5) gives d = (1, 0) and lands at (0.9, 0.5).
    return Engine::Vector2(0.5f, 0.5f) + d / len * 0.4f;
}

Engine::Vector2 ClampInside(Engine::Vector2 p, Engine::Rect area, float margin) {
    auto axis = [margin](float v, float lo, float size) {
        // std::clamp needs its lower bound no higher than its upper one, which a narrower area
        // would break.
        if (size <= 2.f * margin) return lo + size * 0.5f;
        return std::clamp(v, lo + margin, lo + size - margin);
    };
    return {axis(p.x, area.x, area.width), axis(p.y, area.y, area.height)};
}

}  // namespace Cragwatch::UI

/*
 * Keeps one shared clock state, which BeginFrame moves on once per call; the setters reject values
 * that would break it.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

Time::State& Time::S() {
    static State s;
    return s;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.f) || !std::isfinite(scale)) {
        throw std::invalid_argument("time scale must be a finite value >= 0");
    }
    S().timeScale = scale;
}

void Time::SetFixedDeltaTime(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) {
        throw std::invalid_argument("fixed delta time must be > 0");
    }
    S().fixedDelta = dt;
}

void Time::Reset() {
    S() = State{};
}

void Time::BeginFrame(float unscaledDelta) {
    // A 0.5 s stall counts as 1/3 s on both clocks; at time scale 0.5, game time then gains 1/6 s.
    unscaledDelta = std::clamp(unscaledDelta, 0.f, MaxDelta);
    S().unscaledDelta = unscaledDelta;
    S().delta = unscaledDelta * S().timeScale;
    S().realtime += unscaledDelta;
    S().time += S().delta;
    ++S().frame;
}

}  // namespace Engine

// Delayed and conditional callbacks run as routines hosted by a component: they stop,
// without calling back, when the host is disabled or destroyed. Each returns the routine
// handle (empty when the host is not active and enabled).
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace Kestrune::Utils::MonoBehaviorExtension {

// Waits `time` seconds, unscaled when `realTime`, else on game time (a time scale of 0
// holds it), then calls `callback` if set.
Engine::RoutineHandle Delay(Engine::Component& component, float time, bool realTime,
                            std::function<void()> callback);
// Waits `frames` frames, then calls `callback` if set. A name of its own: as an overload of
// Delay, a call that left out `realTime` would turn its seconds into a frame count.
Engine::RoutineHandle DelayFrames(Engine::Component& component, int frames,
                                  std::function<void()> callback);
// Checks `condition` once per frame (from the next frame on) until it holds, then calls
// `callback` if set.
Engine::RoutineHandle WaitUntil(Engine::Component& component, std::function<bool()> condition,
                                std::function<void()> callback);

}  // namespace Kestrune::Utils::MonoBehaviorExtension

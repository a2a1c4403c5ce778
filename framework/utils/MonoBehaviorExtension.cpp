/*
 * Runs a callback after a delay, a number of frames or a condition. Each public function creates
 * the matching coroutine and hands it to the component's StartRoutine, which returns the handle.
 * The callables are moved along into the coroutine's own parameters, so the caller's objects may
 * go out of scope while the routine waits.
 */
#include "framework/utils/MonoBehaviorExtension.h"

namespace Kestrune::Utils::MonoBehaviorExtension {
namespace {

// Free coroutines taking their arguments by value: the frame owns them for the routine's life.
Engine::Routine DelaySeconds(float time, bool realTime, std::function<void()> callback) {
    if (realTime) {
        co_await Engine::WaitRealtime{time};
    } else {
        co_await Engine::WaitSeconds{time};
    }
    // Calling an empty std::function throws std::bad_function_call, so a missing callback is
    // skipped and the routine simply ends.
    if (callback) callback();
}

Engine::Routine WaitThenCall(int frames, std::function<void()> callback) {
    co_await Engine::WaitFrames{frames};
    if (callback) callback();
}

Engine::Routine Until(std::function<bool()> condition, std::function<void()> callback) {
    // The condition is handed over to the wait, so it is empty here afterwards and must not be
    // used again.
    co_await Engine::WaitUntil{std::move(condition)};
    if (callback) callback();
}

}  // namespace

Engine::RoutineHandle Delay(Engine::Component& component, float time, bool realTime,
                            std::function<void()> callback) {
    return component.StartRoutine(DelaySeconds(time, realTime, std::move(callback)));
}

Engine::RoutineHandle DelayFrames(Engine::Component& component, int frames,
                                  std::function<void()> callback) {
    return component.StartRoutine(WaitThenCall(frames, std::move(callback)));
}

Engine::RoutineHandle WaitUntil(Engine::Component& component, std::function<bool()> condition,
                                std::function<void()> callback) {
    return component.StartRoutine(Until(std::move(condition), std::move(callback)));
}

}  // namespace Kestrune::Utils::MonoBehaviorExtension

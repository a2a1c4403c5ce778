// The application loop: one RunFrame per frame in the order of FrameOrder.h, against a
// real clock (windowed) or a fixed frame time (headless, tests, benchmarks, autoplay).
// Pause and quit notifications reach every active component.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/FrameOrder.h"
#include "engine/core/Scene.h"

namespace Engine {

struct ApplicationConfig {
    float fixedDeltaTime = 0.02f;
    // Most fixed steps one frame may run (beyond that simulated time is dropped).
    int maxFixedStepsPerFrame = 8;
};

class Application {
public:
    explicit Application(ApplicationConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application (one at a time), or nullptr.
    static Application* Current();

    SceneManager& Scenes() { return scenes_; }

    // Hooks a callback into a phase (platform input, the ticker, tools); callbacks of a
    // phase run in the order added, before the phase's engine systems.
    Event<>::Token AddPhaseCallback(FramePhase phase, std::function<void()> cb);
    void RemovePhaseCallback(FramePhase phase, Event<>::Token token);
    // Puts an engine system in its slot (replacing what was there); FrameOrder decides its
    // phase and its place in the phase.
    void BindSystem(FrameSystem system, std::function<void()> run);
    void UnbindSystem(FrameSystem system);
    bool IsBound(FrameSystem system) const;

    // Runs one frame that took `unscaledDelta` seconds of real time.
    void RunFrame(float unscaledDelta);
    // Runs `frames` frames of `frameTime` each (headless); stops early on Quit().
    void RunFixed(int64_t frames, float frameTime);
    // The frame RunFrame is running, numbered across every application of this process (so
    // a new run never repeats a number); 0 outside a frame. A service that must run once a
    // frame compares it with the number of its last run.
    static uint64_t FrameSerial();

    // Application pause (the system sent the game to the background) and resume.
    void Pause(bool paused);
    bool Paused() const { return paused_; }
    // Notifies quit once and asks the loop to stop.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    Event<bool> paused;
    Event<> quitting;
    // Raised once by the destructor after every scene was unloaded: engine services bound
    // to this application (physics, navigation) release themselves here.
    Event<> shuttingDown;

private:
    void RunPhase(FramePhase p);
    void NotifyComponents(const std::function<void(Component&)>& f);

    ApplicationConfig config_;
    SceneManager scenes_;
    std::array<Event<>, static_cast<size_t>(FramePhase::Count)> phases_;
    std::array<std::function<void()>, static_cast<size_t>(FrameSystem::Count)> systems_;
    double accumulator_ = 0.0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
};

}  // namespace Engine

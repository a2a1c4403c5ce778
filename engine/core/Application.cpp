/*
 * Drives the game loop for the one Application that may exist at a time. RunFrame sets the clock,
 * updates the scenes and runs the phases in a fixed order, with a catch-up loop of fixed steps in
 * the middle and the flush of destroyed objects at the end. Each phase calls its added callbacks
 * first and then the systems bound to its slots. Pause and Quit walk the active and persistent
 * scenes to notify components before raising their events.
 */
#include "engine/core/Application.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
Application*& CurrentApp() {
    static Application* a = nullptr;
    return a;
}

uint64_t g_frameSerial = 0;   // the last frame number handed out
uint64_t g_runningFrame = 0;  // the frame being run, 0 between frames

// Clears the running frame however RunFrame leaves.
struct FrameScope {
    // Incremented before use, so the first frame is 1 and 0 stays free to mean no frame.
    FrameScope() { g_runningFrame = ++g_frameSerial; }
    ~FrameScope() { g_runningFrame = 0; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};
}  // namespace

Application::Application(ApplicationConfig config) : config_(config) {
    // Thrown before anything shared is touched, so the application already running keeps its
    // registration and its clock.
    if (CurrentApp()) throw std::logic_error("only one Application may run at a time");
    CurrentApp() = this;
    Time::Reset();
    Time::SetFixedDeltaTime(config_.fixedDeltaTime);
}

// The order matters: scenes and routines go first, so destroy hooks run while the engine services
// are still there. The current pointer is cleared last, so shuttingDown handlers can still reach
// Current().
Application::~Application() {
    scenes_.UnloadAll();
    RoutineScheduler::Main().Clear();
    FlushDestroyed();
    shuttingDown.Invoke();
    CurrentApp() = nullptr;
}

Application* Application::Current() {
    return CurrentApp();
}

Event<>::Token Application::AddPhaseCallback(FramePhase phase, std::function<void()> cb) {
    return phases_[static_cast<size_t>(phase)].Add(std::move(cb));
}

void Application::RemovePhaseCallback(FramePhase phase, Event<>::Token token) {
    phases_[static_cast<size_t>(phase)].Remove(token);
}

void Application::BindSystem(FrameSystem system, std::function<void()> run) {
    // Count is not a slot; without this test it would index one past the end of the array.
    if (system < FrameSystem::Count) systems_[static_cast<size_t>(system)] = std::move(run);
}

void Application::UnbindSystem(FrameSystem system) {
    if (system < FrameSystem::Count) systems_[static_cast<size_t>(system)] = nullptr;
}

bool Application::IsBound(FrameSystem system) const {
    return system < FrameSystem::Count && systems_[static_cast<size_t>(system)];
}

void Application::RunPhase(FramePhase p) {
    phases_[static_cast<size_t>(p)].Invoke();
    for (FrameSystem s : SystemsOf(p)) {
        // A copy: a system may unbind or rebind its slot while it runs.
        if (std::function<void()> run = systems_[static_cast<size_t>(s)]) run();
    }
}

uint64_t Application::FrameSerial() {
    return g_runningFrame;
}

void Application::RunFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0.f)) unscaledDelta = 0.f;  // NaN and negatives: a frozen frame
    FrameScope frame;
    Time::BeginFrame(unscaledDelta);

    scenes_.Update();
    RunPhase(FramePhase::SceneLoad);
    // Starts run here and again after the fixed steps, so a component enabled during input or
    // physics still gets its Start before this frame's Update phase.
    Lifecycle::RunPendingStarts();
    RunPhase(FramePhase::Input);

    // Time left over carries into the next frame: with a fixed step of 0.02, a delta of 0.05 runs
    // two steps and leaves 0.01.
    accumulator_ += static_cast<double>(Time::DeltaTime());
    const double fixed = Time::FixedDeltaTime();
    int steps = 0;
    // The small tolerance keeps a rounding error just below a full step from pushing that step
    // into the next frame.
    while (accumulator_ + 1e-9 >= fixed) {
        // Tested before each further step: with a limit of 8 and steps of 0.02, a delta of 1
        // second simulates 0.16 and drops the other 0.84.
        if (steps == config_.maxFixedStepsPerFrame) {
            accumulator_ = 0.0;  // too far behind: drop the rest rather than spiral
            break;
        }
        Time::SetInFixedStep(true);
        RunPhase(FramePhase::PhysicsStep);
        RunPhase(FramePhase::PhysicsEvents);
        RunPhase(FramePhase::FixedUpdate);
        Time::SetInFixedStep(false);
        accumulator_ -= fixed;
        ++steps;
    }

    Lifecycle::RunPendingStarts();
    RunPhase(FramePhase::Update);
    RunPhase(FramePhase::Routines);
    RoutineScheduler::Main().Update();
    RunPhase(FramePhase::Navigation);
    RunPhase(FramePhase::Animation);
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::UILayout);
    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::EndOfFrame);
    RoutineScheduler::Main().EndFrame();
    FlushDestroyed();
}

void Application::RunFixed(int64_t frames, float frameTime) {
    if (frames < 0) throw std::invalid_argument("frame count must not be negative");
    // A quit during a frame lets that frame finish; one requested earlier means no frame runs.
    for (int64_t i = 0; i < frames && !quitRequested_; ++i) RunFrame(frameTime);
}

namespace {
void Walk(SceneObject& o, const std::function<void(Component&)>& f) {
    // Goes by index and rereads the size each time, since a callback may add components, which
    // would invalidate iterators.
    for (size_t i = 0; i < o.Components().size(); ++i) {
        Component& c = *o.Components()[i];
        if (c.IsActiveAndEnabled()) f(c);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Walk(*o.Child(i), f);
}
}  // namespace

void Application::NotifyComponents(const std::function<void(Component&)>& f) {
    for (Scene* s : {&scenes_.ActiveScene(), &scenes_.PersistentScene()})
        for (size_t i = 0; i < s->RootCount(); ++i) Walk(*s->Root(i), f);
}

void Application::Pause(bool p) {
    if (paused_ == p) return;
    paused_ = p;
    NotifyComponents([p](Component& c) { c.OnApplicationPause(p); });
    paused.Invoke(p);
}

void Application::Quit() {
    quitRequested_ = true;
    // The flag is set before anyone is told, so a Quit() from inside OnApplicationQuit returns
    // here instead of notifying again.
    if (quitNotified_) return;
    quitNotified_ = true;
    NotifyComponents([](Component& c) { c.OnApplicationQuit(); });
    quitting.Invoke();
}

}  // namespace Engine

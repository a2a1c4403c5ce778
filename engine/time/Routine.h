// Routines: C++20 coroutines resumed once per frame by the scheduler, each owned by a host
// (a component) and stopped with it. Inside a routine:
//   co_await WaitSeconds{1.f};   co_await WaitRealtime{0.5f};   co_await NextFrame{};
//   co_await WaitFrames{3};      co_await WaitUntil{[&]{ return done; }};
//   co_await EndOfFrame{};       co_await OtherRoutine();   // runs it as a child
// A routine starts at once and runs until its first wait. Every wait except EndOfFrame
// resumes no earlier than the next frame. Write routines as member or free functions that
// take their arguments by value: a lambda's captures die with the lambda object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        bool finished = false;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it as a child; the parent goes on when it finishes.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume();

private:
    Handle h_{};
};

// Identifies a running routine; 0 means none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { NextFrame, Seconds, Realtime, Frames, Until, EndOfFrame };

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitFrames {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    // The main-thread scheduler the application loop drives.
    static RoutineScheduler& Main();

    // Starts `routine` for `owner` and runs it to its first wait. An empty routine gives
    // an empty handle. A failure inside a routine is logged with `ownerName` and ends it.
    RoutineHandle Start(const void* owner, Routine routine, std::string ownerName = {});
    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Loop side: resumes every routine whose wait is over (not those started this pass).
    void Update();
    // Resumes routines waiting for the end of the frame.
    void EndFrame();
    // Destroys every routine (application shutdown, tests).
    void Clear();

    ~RoutineScheduler();

    // Used by the awaiters.
    void Suspend(std::coroutine_handle<> leaf, WaitKind kind, double value,
                 std::function<bool()> condition);

private:
    struct Entry {
        uint64_t id = 0;
        const void* owner = nullptr;
        std::string ownerName;
        Routine::Handle root{};
        std::coroutine_handle<> leaf{};
        WaitKind kind = WaitKind::NextFrame;
        double until = 0.0;
        int64_t frame = 0;
        std::function<bool()> condition;
        bool stopped = false;
        bool running = false;
    };
    bool Ready(const Entry& e) const;
    void Resume(size_t index);
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int64_t current_ = -1;  // index of the entry being resumed
    int depth_ = 0;
};

}  // namespace Engine

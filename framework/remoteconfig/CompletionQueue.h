// CompletionQueue: how the services' worker threads hand their results to the main thread
// (event queue pattern). Workers Post from any thread; the app drains the queue once per
// frame, so every continuation runs on the main thread, in the order posted.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace Kestrune::RemoteConfig {

class CompletionQueue {
public:
    // The run's one queue.
    static CompletionQueue& Main();

    void Post(std::function<void()> continuation);
    // Runs what was posted before the call; continuations posted while draining wait for
    // the next drain. A continuation that throws is logged and the rest still run.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
};

}  // namespace Kestrune::RemoteConfig

/*
 * Collects callbacks under a mutex and runs them in batches outside it.
 */
#include "framework/remoteconfig/CompletionQueue.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace Kestrune::RemoteConfig {

CompletionQueue& CompletionQueue::Main() {
    static CompletionQueue q;
    return q;
}

void CompletionQueue::Post(std::function<void()> continuation) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(continuation));
}

size_t CompletionQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch here lets a callback call Post without deadlocking on the
        // non-recursive mutex.
        batch.swap(items_);
    }
    for (auto& f : batch) {
        try {
            f();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("service completion failed: ") + e.what());
        }
    }
    // Continuations that threw are counted too.
    return batch.size();
}

size_t CompletionQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace Kestrune::RemoteConfig

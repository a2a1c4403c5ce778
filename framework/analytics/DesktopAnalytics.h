// The desktop analytics back-end, shaped like a phone's analytics SDK: every call is
// written at once to the offline queue (EventQueue) and a worker thread uploads the oldest
// waiting records in batches to the collector URL, retrying with a doubling back-off while
// the collector is down. What the worker learns reaches the main thread through the
// completion queue. It serves both outside services: the app-analytics one (events with
// parameters) and the attribution one (start, event tokens, ad revenue).
//
// Upload protocol: POST <collectorUrl> with
//   {"install": "<id>", "records": [{"seq": 1, "service": "analytics", "kind": "event",
//     "name": "Start_Chapter", "params": {...}, "created_at": "..."}, ...]}
// and any 2xx answer means the collector has kept the batch. A batch the collector kept but
// whose answer was lost is sent again; the collector keeps (install, seq) only once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/EventQueue.h"

namespace Kestrune::RemoteConfig {
class CompletionQueue;
}

namespace Kestrune::Analytics {

struct UploadSettings {
    std::string collectorUrl;  // empty: record only, never upload
    int batchSize = 50;
    double firstRetryDelay = 0.5;  // seconds, doubled after every failed attempt
    double maxRetryDelay = 30;
    long requestTimeoutMs = 5000;
};

class DesktopAnalytics : public IAppAnalyticsSdk, public IAttributionSdk {
public:
    DesktopAnalytics(std::string databasePath, UploadSettings settings,
                     RemoteConfig::CompletionQueue& queue);
    // Stops the worker (an upload in flight is cancelled) after one last short upload attempt;
    // whatever is still waiting stays in the database for the next run.
    ~DesktopAnalytics() override;

    // Available once the database is open; otherwise the reason is logged.
    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;

    void Start(const AttributionConfig& config) override;
    void TrackEvent(const std::string& token) override;
    void TrackAdRevenue(const AdRevenue& record) override;

    const std::string& DatabasePath() const { return databasePath_; }
    // Records uploaded by this process so far (main thread, updated as completions drain).
    int64_t UploadedCount() const { return uploaded_; }

private:
    void Record(const char* service, const char* kind, const std::string& name,
                const std::string& params);
    void Work();
    bool UploadOnce(EventQueue& queue, const std::string& install, bool& failed, bool last);

    std::string databasePath_;
    UploadSettings settings_;
    RemoteConfig::CompletionQueue& completions_;
    EventQueue writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Ends an upload in flight when the game quits.
    std::atomic<bool> cancel_{false};
    bool dirty_ = true;
    std::thread worker_;
    int64_t uploaded_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune::Analytics

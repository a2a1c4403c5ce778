/*
 * Records analytics and attribution calls in a local event queue and, when a collector URL is set,
 * uploads them in batches as JSON. The recording calls go through Record, which appends and wakes
 * the worker; Work opens its own queue on the same database and calls UploadOnce until nothing
 * waits or a request fails. Upload results are reported through the completion queue. The mutex
 * guards stop_ and dirty_, the flags the worker sleeps on.
 */
#include "framework/analytics/DesktopAnalytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "framework/remoteconfig/CompletionQueue.h"
#include "framework/remoteconfig/Http.h"

namespace Kestrune::Analytics {

using nlohmann::ordered_json;

namespace {
// The quit waits at most this long for the last upload.
constexpr long kLastTryMs = 1000;
}  // namespace

DesktopAnalytics::DesktopAnalytics(std::string databasePath, UploadSettings settings,
                                   RemoteConfig::CompletionQueue& queue)
    : databasePath_(std::move(databasePath)),
      settings_(std::move(settings)),
      completions_(queue),
      writer_(databasePath_) {
    if (!writer_.Ok()) {
        Engine::Log::Error("analytics queue " + databasePath_ + " cannot be opened (" +
                           writer_.Error() + "): events are not recorded");
        return;
    }
    writer_.InstallId();  // made once, before the worker reads it
    if (settings_.collectorUrl.empty()) {
        Engine::Log::Info("analytics: recording into " + databasePath_ +
                          " (no collector URL set: nothing is uploaded)");
        return;
    }
    Engine::Log::Info("analytics: recording into " + databasePath_ + ", uploading to " +
                      settings_.collectorUrl);
    // Started last, since Work uses the settings, the database path and the install id at once.
    worker_ = std::thread([this] { Work(); });
}

DesktopAnalytics::~DesktopAnalytics() {
    {
        // Set under the lock so the worker cannot test the flag, miss the notify and then sleep
        // on. It comes before cancel_, so a worker whose request is cut off finds stop_ set and
        // leaves its loop.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cancel_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Only now: the worker copies the token while it runs. Completions it posted and that
    // were not drained yet find it gone.
    alive_.reset();
}

void DesktopAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const bool ok = writer_.Ok();
    std::string reason = writer_.Error();
    std::weak_ptr<int> alive = alive_;
    // Posted although the answer is already known, so done runs when the queue is drained and not
    // inside this call. The lambda works on copies, so it reads no member later.
    completions_.Post([alive, ok, done = std::move(done), reason, path = databasePath_] {
        if (!alive.lock() || !done) return;
        if (!ok)
            Engine::Log::Error("analytics: the event database " + path +
                               " is unavailable: " + reason);
        done(ok ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

void DesktopAnalytics::Record(const char* service, const char* kind, const std::string& name,
                              const std::string& params) {
    // An Append that returns 0 wakes nobody. Otherwise the flag keeps the news for a worker that
    // is busy uploading and not yet waiting.
    if (writer_.Append(service, kind, name, params) == 0) return;
    {
        std::lock_guard lock(mutex_);
        dirty_ = true;
    }
    wake_.notify_one();
}

void DesktopAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
    // A repeated name overwrites its value but keeps its first place: a=1, b=2, a=3 is stored as
    // a=3, b=2.
    ordered_json p = ordered_json::object();
    for (const Parameter& x : params) {
        if (const auto* s = std::get_if<std::string>(&x.value))
            p[x.name] = *s;
        else
            p[x.name] = std::get<double>(x.value);
    }
    Record("analytics", "event", name, p.dump());
}

void DesktopAnalytics::Start(const AttributionConfig& c) {
    ordered_json p = {{"app_token", c.appToken},
                      {"environment", c.environment},
                      {"log_level", c.logLevel},
                      {"send_in_background", c.sendInBackground}};
    Record("attribution", "start", "start", p.dump());
}

void DesktopAnalytics::TrackEvent(const std::string& token) {
    Record("attribution", "event", token, "{}");
}

void DesktopAnalytics::TrackAdRevenue(const AdRevenue& r) {
    ordered_json p = {{"source", r.source},   {"revenue", r.revenue},     {"currency", r.currency},
                      {"network", r.network}, {"placement", r.placement}, {"unit", r.unit}};
    Record("attribution", "ad_revenue", r.source, p.dump());
}

// Returns true when a batch went out and more may wait, false when the queue was empty, the
// request was cancelled or something failed; the failed flag tells the last case apart. If Waiting
// gives 50, 50 and 20 records and then none, three calls return true and the fourth false.
bool DesktopAnalytics::UploadOnce(EventQueue& queue, const std::string& install, bool& failed,
                                  bool last) {
    std::vector<QueuedRecord> batch = queue.Waiting(settings_.batchSize);
    if (batch.empty()) return false;
    ordered_json records = ordered_json::array();
    std::vector<int64_t> seqs;
    for (const QueuedRecord& r : batch) {
        // Parsed without exceptions, because an uncaught one on this thread would end the program.
        // Params that do not parse go out as an empty object, so one bad record does not hold up
        // its batch.
        ordered_json params = ordered_json::parse(r.params, nullptr, false);
        if (params.is_discarded()) params = ordered_json::object();
        records.push_back({{"seq", r.seq},
                           {"service", r.service},
                           {"kind", r.kind},
                           {"name", r.name},
                           {"params", params},
                           {"created_at", r.createdAt}});
        seqs.push_back(r.seq);
    }
    ordered_json body = {{"install", install}, {"records", records}};
    // The quit's last attempt runs after the cancel flag is set: it goes without it, short.
    RemoteConfig::HttpResult res = RemoteConfig::HttpPostJson(
        settings_.collectorUrl, body.dump(), last ? kLastTryMs : settings_.requestTimeoutMs,
        last ? nullptr : &cancel_);
    std::weak_ptr<int> alive = alive_;
    // Our own quit ended the request, not the collector: the last attempt still goes.
    if (!last && !res.Ok() && cancel_) return false;
    if (!res.Ok()) {
        queue.CountAttempt(seqs);
        if (!failed) {
            // Said once per outage, not once per retry.
            completions_.Post([alive, url = settings_.collectorUrl, error = res.error,
                               waiting = queue.WaitingCount()] {
                if (!alive.lock()) return;
                Engine::Log::Warning("analytics: upload to " + url + " failed (" + error + "); " +
                                     std::to_string(waiting) + " records wait in the queue");
            });
        }
        failed = true;
        return false;
    }
    if (!queue.MarkUploaded(seqs)) {
        // The collector has them; sending them again is harmless (it keeps each once).
        failed = true;
        return false;
    }
    // Read before the reset, so the message can tell a recovery from a normal upload.
    const bool recovered = failed;
    failed = false;
    completions_.Post([this, alive, n = static_cast<int64_t>(seqs.size()), first = seqs.front(),
                       lastSeq = seqs.back(), recovered] {
        if (!alive.lock()) return;
        // Counted in the completion, so the thread that drains the queue does the writing and not
        // the worker.
        uploaded_ += n;
        Engine::Log::Info(std::string("analytics: uploaded ") + std::to_string(n) +
                          " records (seq " + std::to_string(first) + ".." +
                          std::to_string(lastSeq) + ")" +
                          (recovered ? " after the collector came back" : ""));
    });
    return true;
}

void DesktopAnalytics::Work() {
    EventQueue queue(databasePath_);
    if (!queue.Ok()) return;
    const std::string install = queue.InstallId();
    double delay = settings_.firstRetryDelay;
    bool failed = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stop_) break;
            // Cleared before the queue is read: a record added during the upload sets it again,
            // and the wait below returns at once. Clearing it afterwards could leave that record
            // waiting until the next one arrives.
            dirty_ = false;
        }
        bool more = UploadOnce(queue, install, failed, false);
        std::unique_lock lock(mutex_);
        if (stop_) break;
        if (failed) {
            // New records do not cut this pause short; stopping does. With a first delay of 2 and
            // a cap of 30, the pauses are 2, 4, 8, 16, 30 and 30 seconds.
            wake_.wait_for(lock, std::chrono::duration<double>(delay), [this] { return stop_; });
            delay = std::min(delay * 2, settings_.maxRetryDelay);
        } else {
            delay = settings_.firstRetryDelay;
            if (!more) wake_.wait(lock, [this] { return stop_ || dirty_; });
        }
    }
    // One last try so a short session's events leave now rather than next launch.
    if (!failed) UploadOnce(queue, install, failed, true);
}

}  // namespace Kestrune::Analytics

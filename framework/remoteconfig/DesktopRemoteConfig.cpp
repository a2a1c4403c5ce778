/*
 * Serves configuration values from active_, then from defaults_. The constructor fills active_
 * from the cached copy; Fetch downloads, parses and caches a document on a worker thread, then
 * posts Completed, which stores it in fetched_, and Activate later copies that to active_. The
 * maps and the status have no lock: the worker leaves them alone, so callers and the queue's drain
 * must share one thread.
 */
#include "framework/remoteconfig/DesktopRemoteConfig.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/format/Format.h"
#include "engine/log/Log.h"
#include "framework/remoteconfig/CompletionQueue.h"
#include "framework/remoteconfig/Http.h"

namespace Kestrune::RemoteConfig {

using nlohmann::json;

namespace {

std::string NumberText(const json& v) {
    // Whole numbers are printed directly because a double cannot hold all of them:
    // 9007199254740993 would come back as 9007199254740992.
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    // Invariant text of a double, the way the readers parse it back.
    const double d = v.get<double>();
    return Engine::Format("{0}", d);
}

bool WriteAtomically(const std::string& path, const std::string& body) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Per process, so two games sharing the folder never write into one temporary file.
    const std::string tmp = path + "-tmp" + std::to_string(::getpid());
    {
        // The inner block closes the file, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << body;
        if (!out) return false;
    }
    // Renaming within one folder replaces the old copy in one step, so a reader finds either the
    // old document or the new one, not a half-written file.
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

std::map<std::string, std::string> DesktopRemoteConfig::ParseDocument(const std::string& body) {
    json doc;
    try {
        doc = json::parse(body);
    } catch (const json::exception& e) {  // syntax, and numbers out of range ("1e999")
        throw std::runtime_error(std::string("malformed document: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("malformed document: not a JSON object");
    std::map<std::string, std::string> out;
    for (const auto& [key, v] : doc.items()) {
        // One null, array or nested object rejects the whole document, so callers get the full set
        // of values or none.
        if (v.is_string())
            out[key] = v.get<std::string>();
        else if (v.is_boolean())
            out[key] = v.get<bool>() ? "true" : "false";
        else if (v.is_number())
            out[key] = NumberText(v);
        else
            throw std::runtime_error("malformed document: the value of \"" + key +
                                     "\" is not text, a number or a boolean");
    }
    return out;
}

DesktopRemoteConfig::DesktopRemoteConfig(std::string url, std::string cachePath,
                                         CompletionQueue& queue, long timeoutMs)
    : url_(std::move(url)), cachePath_(std::move(cachePath)), queue_(queue), timeoutMs_(timeoutMs) {
    std::ifstream in(cachePath_, std::ios::binary);
    // A missing copy is normal on a first run; active_ stays empty and the defaults answer.
    if (!in) return;
    std::ostringstream s;
    s << in.rdbuf();
    try {
        active_ = ParseDocument(s.str());
        Engine::Log::Info("remote config: " + std::to_string(active_.size()) +
                          " values from the last good copy " + cachePath_);
    } catch (const std::exception& e) {
        Engine::Log::Error("remote config: the last good copy " + cachePath_ + " is unreadable (" +
                           e.what() + "); using the defaults");
    }
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
    // The order matters: cancelling first lets the download stop early, and dropping alive_ turns
    // callbacks still in the queue into no-ops. The join comes last because the worker uses this
    // object's members, and also the queue, which must therefore outlive the service.
    cancel_ = true;
    alive_.reset();
    if (worker_.joinable()) worker_.join();
}

void DesktopRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
    defaults_ = defaults;
}

// The cache expiration argument is ignored.
void DesktopRemoteConfig::Fetch(int64_t, std::function<void()> done) {
    if (url_.empty()) {
        // This path completes before Fetch returns, so done runs inside the caller's own call.
        Completed(false, "no remote-config URL set", {}, std::move(done));
        return;
    }
    if (status_ == FetchStatus::Pending) {
        // One fetch at a time: the second caller hears the first one's outcome.
        std::weak_ptr<int> alive = alive_;
        // While the status is still Pending, this Fetch posts itself again. Drain runs only the
        // batch it took, so that means one try per drain and not an endless loop.
        queue_.Post([this, alive, done = std::move(done)] {
            if (alive.lock()) Fetch(0, done);
        });
        return;
    }
    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // program. The wait is short, as posting the result is the worker's last step.
    if (worker_.joinable()) worker_.join();
    status_ = FetchStatus::Pending;
    std::weak_ptr<int> alive = alive_;
    worker_ = std::thread([this, alive, done = std::move(done)]() mutable {
        HttpResult r = HttpGet(url_, timeoutMs_, &cancel_);
        bool ok = false;
        std::string reason;
        std::map<std::string, std::string> values;
        if (!r.Ok()) {
            reason = r.error;
        } else {
            try {
                values = ParseDocument(r.body);
                ok = true;
                // Only a body that parsed reaches the cache, so a malformed one cannot replace the
                // good copy. A failed write is logged, yet the fetch still counts as a success.
                if (!WriteAtomically(cachePath_, r.body))
                    Engine::Log::Error("remote config: cannot keep the fetched copy in " +
                                       cachePath_);
            } catch (const std::exception& e) {
                reason = e.what();
            }
        }
        // The results travel inside the callback, which keeps the worker away from status_ and
        // fetched_.
        queue_.Post([this, alive, ok, reason = std::move(reason), values = std::move(values),
                     done = std::move(done)]() mutable {
            if (!alive.lock()) return;
            Completed(ok, std::move(reason), std::move(values), std::move(done));
        });
    });
}

void DesktopRemoteConfig::Completed(bool ok, std::string reason,
                                    std::map<std::string, std::string> values,
                                    std::function<void()> done) {
    if (ok) {
        status_ = FetchStatus::Success;
        reason_.clear();
        fetched_ = std::move(values);
        Engine::Log::Info("remote config: fetched " + std::to_string(fetched_.size()) +
                          " values from " + url_);
    } else {
        status_ = FetchStatus::Failure;
        reason_ = std::move(reason);
        const std::string line =
            "remote config: fetch from \"" + url_ + "\" failed (" + reason_ + "); " +
            (active_.empty() ? "using the defaults" : "keeping the last good copy");
        // No URL is a build's choice (offline), not a fault worth an error line.
        if (url_.empty())
            Engine::Log::Info(line);
        else
            Engine::Log::Error(line);
    }
    // Called last, so the callback already sees the new status and failure reason.
    if (done) done();
}

void DesktopRemoteConfig::Activate(std::function<void()> done) {
    // Activation completes on a later drain, as a phone's service would: readers converting
    // right after the fetch still see the values active before it.
    std::weak_ptr<int> alive = alive_;
    queue_.Post([this, alive, done = std::move(done)] {
        if (!alive.lock()) return;
        // The status is tested when the queue drains, not when Activate is called; a failed or
        // still pending fetch leaves active_ as it was. The map is replaced whole, so a key
        // dropped from the new document falls back to its default.
        if (status_ == FetchStatus::Success) active_ = fetched_;
        if (done) done();
    });
}

ServiceValue DesktopRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end())
        return {it->second, ValueSource::Default};
    return {};
}

}  // namespace Kestrune::RemoteConfig

// The desktop remote-configuration service: the remote values are one JSON object of
// key → value fetched from a URL (http(s):// or file://) on a worker thread. A good document
// is kept as the last good copy in the data folder and becomes the active values of the
// next launch (or of this one once activated). A fetch that fails, times out or brings a
// malformed document is logged with its reason and changes nothing: the last good copy stays
// active, and without one the registered defaults answer.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/remoteconfig/RemoteConfigService.h"

namespace Kestrune::RemoteConfig {

class CompletionQueue;

class DesktopRemoteConfig : public IRemoteConfigService {
public:
    // An empty url makes every fetch fail at once ("no remote-config URL set").
    DesktopRemoteConfig(std::string url, std::string cachePath, CompletionQueue& queue,
                        long timeoutMs = 5000);
    ~DesktopRemoteConfig() override;

    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    void Fetch(int64_t cacheExpirationSeconds, std::function<void()> done) override;
    FetchStatus LastFetchStatus() const override { return status_; }
    std::string LastFailureReason() const override { return reason_; }
    void Activate(std::function<void()> done) override;
    ServiceValue GetValue(const std::string& key) const override;

    // Parses a document: a JSON object whose values are text, numbers or booleans (their
    // text: 30, 2.5, true). Throws std::runtime_error saying what is wrong.
    static std::map<std::string, std::string> ParseDocument(const std::string& body);

private:
    void Completed(bool ok, std::string reason, std::map<std::string, std::string> values,
                   std::function<void()> done);

    std::string url_;
    std::string cachePath_;
    CompletionQueue& queue_;
    long timeoutMs_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> fetched_;
    FetchStatus status_ = FetchStatus::NoFetchYet;
    std::string reason_;
    std::thread worker_;
    // Set when the service goes away, so a slow server does not hold up the quit.
    std::atomic<bool> cancel_{false};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune::RemoteConfig

// Http: the blocking HTTP calls the services' worker threads make (never the main thread).
// "file://" addresses are read from disk, so a document can be served without a server.
#pragma once

#include <atomic>
#include <string>

namespace Kestrune::RemoteConfig {

struct HttpResult {
    // 0 when no answer came (refused, timed out, unreadable file); else the HTTP status
    // (200 for a file that was read).
    long status = 0;
    std::string body;
    // Why there was no usable answer, for the log; empty on a 2xx answer.
    std::string error;
    bool Ok() const { return status >= 200 && status < 300; }
};

// A set `cancel` flag ends the request early (status 0, error "cancelled").
HttpResult HttpGet(const std::string& url, long timeoutMs,
                   const std::atomic<bool>* cancel = nullptr);
HttpResult HttpPostJson(const std::string& url, const std::string& body, long timeoutMs,
                        const std::atomic<bool>* cancel = nullptr);

}  // namespace Kestrune::RemoteConfig

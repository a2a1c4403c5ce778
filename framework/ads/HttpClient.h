// Blocking HTTP requests for the ads module's worker threads (never call on the main loop).
#pragma once

#include <string>

namespace Kestrune::Ads {

struct HttpResponse {
    long status = 0;  // 0 when no answer came
    std::string body;
    std::string error;  // transport failure text; empty when an answer came
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
    // "HTTP 404" or the transport failure, for logs.
    std::string Describe() const;
};

HttpResponse HttpGet(const std::string& url, long timeoutMs);
HttpResponse HttpPost(const std::string& url, const std::string& jsonBody, long timeoutMs);

}  // namespace Kestrune::Ads

#include "framework/remoteconfig/Http.h"

#include <curl/curl.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace Kestrune::RemoteConfig {

namespace {

// call_once keeps worker threads that start their first requests together from initialising
// libcurl twice.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reports the full byte count as consumed; any other number would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

HttpResult ReadFile(const std::string& url) {
    HttpResult r;
    std::string path = url.substr(7);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = "cannot read " + path;
        return r;
    }
    std::ostringstream s;
    s << in.rdbuf();
    r.status = 200;
    r.body = s.str();
    return r;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Perform reports as
// "cancelled".
int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

HttpResult Perform(const std::string& url, const std::string* postBody, long timeoutMs,
                   const std::atomic<bool>* cancel) {
    if (url.rfind("file://", 0) == 0) return ReadFile(url);
    GlobalInit();
    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start an HTTP request";
        return r;
    }
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for timeouts, which are unsuitable in a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    if (cancel) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    }
    if (postBody) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps only the pointer, so the body must outlive the transfer; the explicit size
        // below lets it contain NUL bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    CURLcode code = curl_easy_perform(curl);
    // A failed transfer keeps status 0 and drops any partial body, whereas a completed 404 keeps
    // its body and gets the error "HTTP status 404".
    if (code != CURLE_OK) {
        r.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : curl_easy_strerror(code);
        r.body.clear();
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        if (!r.Ok()) r.error = "HTTP status " + std::to_string(r.status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return r;
}

}  // namespace

HttpResult HttpGet(const std::string& url, long timeoutMs, const std::atomic<bool>* cancel) {
    return Perform(url, nullptr, timeoutMs, cancel);
}

HttpResult HttpPostJson(const std::string& url, const std::string& body, long timeoutMs,
                        const std::atomic<bool>* cancel) {
    return Perform(url, &body, timeoutMs, cancel);
}

}  // namespace Kestrune::RemoteConfig

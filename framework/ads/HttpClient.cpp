/*
 * Runs one blocking HTTP request through libcurl and hands back status, body and error text as a
 * value. GET and POST share Perform, where a null body pointer means GET. Each call makes and
 * frees its own curl handle, so calls on different threads share only the one-time global setup.
 */
#include "framework/ads/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace Kestrune::Ads {

namespace {
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    // Returning any other count makes curl abort the transfer.
    return size * count;
}

HttpResponse Perform(const std::string& url, const std::string* postBody, long timeoutMs) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpResponse r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "could not start a request";
        return r;
    }
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // The connect phase gets at most 3000 ms: a limit of 5000 becomes 3000, one of 2000 stays.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 3000L));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    if (postBody) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // curl keeps this pointer without copying, so the body must live until the perform call
        // returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        r.error = curl_easy_strerror(code);
    } else {
        // An answer such as 404 also lands here with error left empty; Ok() tells it apart by its
        // status.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return r;
}
}  // namespace

std::string HttpResponse::Describe() const {
    return error.empty() ? "HTTP " + std::to_string(status) : error;
}

HttpResponse HttpGet(const std::string& url, long timeoutMs) {
    return Perform(url, nullptr, timeoutMs);
}

HttpResponse HttpPost(const std::string& url, const std::string& jsonBody, long timeoutMs) {
    return Perform(url, &jsonBody, timeoutMs);
}

}  // namespace Kestrune::Ads

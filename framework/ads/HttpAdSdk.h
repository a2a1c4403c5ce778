// HttpAdSdk: the desktop ad network SDK, a client of the local ad server (tools/adserver).
// Calls return at once; the requests run on the SDK's one worker thread, which also raises
// every callback, as a device SDK does from its own threads.
//
// Server protocol (JSON over HTTP):
//   GET  /v1/init?key=K&user=U               -> {"ok": true}
//   GET  /v1/fill?format=F&unit=U&user=U     -> {"fill": true, "adId", "revenue", "network",
//                                               "placement", "creative", "duration"}
//                                               or {"fill": false, "error": "..."}
//   GET  <creative>                          -> the ad's image
//   POST /v1/impression {"adId", "format", "unit", "user"} -> {"ok": true}
// A rewarded or full-screen ad "plays" for the fill's duration (seconds), then closes; a
// rewarded ad grants its reward just before it closes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/ads/AdSdk.h"

namespace Kestrune::Ads {

class HttpAdSdk : public AdSdk {
public:
    explicit HttpAdSdk(std::string baseUrl, long timeoutMs = 5000);
    ~HttpAdSdk() override;
    HttpAdSdk(const HttpAdSdk&) = delete;
    HttpAdSdk& operator=(const HttpAdSdk&) = delete;

    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& id) override;
    void SetVerboseLogging(bool on) override;
    void InitializeSdk() override;

    void LoadRewarded(const std::string& unit) override;
    bool IsRewardedReady(const std::string& unit) override;
    void ShowRewarded(const std::string& unit) override;
    void LoadInterstitial(const std::string& unit) override;
    bool IsInterstitialReady(const std::string& unit) override;
    void ShowInterstitial(const std::string& unit) override;
    void LoadAppOpen(const std::string& unit) override;
    bool IsAppOpenReady(const std::string& unit) override;
    void ShowAppOpen(const std::string& unit) override;
    void CreateBanner(const std::string& unit, SdkBannerPosition position) override;
    void ShowBanner(const std::string& unit) override;
    void HideBanner(const std::string& unit) override;

    // Where the banner was last created (the SDK's numbering), for checks.
    SdkBannerPosition BannerPositionOf(const std::string& unit) const;
    // The thread every callback comes from.
    std::thread::id WorkerId() const { return worker_.get_id(); }

private:
    struct Ad {
        std::string adId;
        AdInfo info;
        double duration = 0;
        size_t creativeBytes = 0;
    };
    enum class Format { Rewarded, Interstitial, AppOpen, Banner };
    static const char* Name(Format f);

    void Post(std::function<void()> task);
    void Run();
    // Waits `seconds` unless the SDK is shutting down; false when it is.
    bool Sleep(double seconds);
    bool Fill(Format f, const std::string& unit, Ad& out, std::string& error);
    bool RecordImpression(Format f, const std::string& unit, const Ad& ad, std::string& error);
    void Load(Format f, const std::string& unit, AdInfoEvent& loaded, AdErrorEvent& failed);
    bool IsReady(Format f, const std::string& unit);
    std::optional<Ad> Take(Format f, const std::string& unit);
    void ShowFullScreen(Format f, const std::string& unit);

    std::string base_;
    long timeoutMs_;
    std::string key_, user_;
    bool verbose_ = false;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::map<std::pair<Format, std::string>, Ad> ready_;
    std::map<std::string, SdkBannerPosition> bannerPositions_;
    std::map<std::string, bool> bannerVisible_;
    std::thread worker_;
};

}  // namespace Kestrune::Ads

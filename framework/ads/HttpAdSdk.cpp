/*
 * Serves ads from an HTTP server through one worker thread. Loads, shows and initialization post a
 * task and return; the worker runs the tasks in order and raises the callbacks from its own thread
 * with the lock released. A load stores its ad under format and unit, and a show takes it out and
 * records the impression before it reports anything displayed or paid, so one fill gives at most
 * one show. The lock guards the task queue, the settings, the ready ads and the banner state.
 */
#include "framework/ads/HttpAdSdk.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "framework/ads/HttpClient.h"

namespace Kestrune::Ads {

namespace {
std::string Escape(const std::string& s) {
    std::string out;
    // Read as unsigned because isalnum is undefined for negative values and the format must give
    // two hex digits; a space becomes %20, and a multi-byte character is escaped byte by byte.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}
}  // namespace

HttpAdSdk::HttpAdSdk(std::string baseUrl, long timeoutMs)
    : base_(std::move(baseUrl)), timeoutMs_(timeoutMs) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
    // Started in the body, when the members exist, because Run uses the lock and the queue at
    // once.
    worker_ = std::thread([this] { Run(); });
}

HttpAdSdk::~HttpAdSdk() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set under the lock, so the worker cannot check the flag, miss the change and then sleep
        // through the wake-up.
        stop_ = true;
    }
    wake_.notify_all();
    // Waits for the task in hand: a request runs to its end or its timeout, while a Sleep is cut
    // short.
    worker_.join();
}

const char* HttpAdSdk::Name(Format f) {
    switch (f) {
        case Format::Rewarded:
            return "rewarded";
        case Format::Interstitial:
            return "interstitial";
        case Format::AppOpen:
            return "appopen";
        case Format::Banner:
            return "banner";
    }
    return "";
}

void HttpAdSdk::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void HttpAdSdk::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stop_ || !tasks_.empty(); });
            // Checked before the queue, so tasks still waiting at shutdown are dropped without
            // callbacks.
            if (stop_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Run unlocked, because tasks take the same non-recursive mutex themselves.
        task();
    }
}

bool HttpAdSdk::Sleep(double seconds) {
    std::unique_lock<std::mutex> hold(lock_);
    // Returns true when the full time has passed and false on shutdown. Post wakes this wait too,
    // but the predicate looks only at the stop flag, so a new task does not shorten an ad.
    return !wake_.wait_for(hold, std::chrono::duration<double>(seconds), [this] { return stop_; });
}

void HttpAdSdk::SetSdkKey(const std::string& key) {
    std::lock_guard<std::mutex> hold(lock_);
    key_ = key;
}
void HttpAdSdk::SetUserId(const std::string& id) {
    std::lock_guard<std::mutex> hold(lock_);
    user_ = id;
}
void HttpAdSdk::SetVerboseLogging(bool on) {
    std::lock_guard<std::mutex> hold(lock_);
    verbose_ = on;
}

// Ready even when the server cannot be reached, as a device SDK is offline: the loads then
// fail with the transport's message and the service retries them.
void HttpAdSdk::InitializeSdk() {
    Post([this] {
        // Copied when the task runs, so a key or user set before then still counts, and the lock
        // is not held during the request.
        std::string key, user;
        {
            std::lock_guard<std::mutex> hold(lock_);
            key = key_;
            user = user_;
        }
        HttpGet(base_ + "/v1/init?key=" + Escape(key) + "&user=" + Escape(user), timeoutMs_);
        callbacks.Initialized();
    });
}

// Runs on the worker and blocks it for up to two requests. On failure the error is set and the ad
// may be partly filled, so callers must use it only after true.
bool HttpAdSdk::Fill(Format f, const std::string& unit, Ad& out, std::string& error) {
    std::string user;
    {
        std::lock_guard<std::mutex> hold(lock_);
        user = user_;
    }
    HttpResponse r = HttpGet(
        base_ + "/v1/fill?format=" + Name(f) + "&unit=" + Escape(unit) + "&user=" + Escape(user),
        timeoutMs_);
    if (!r.Ok()) {
        error = "ad server: " + r.Describe();
        return false;
    }
    // The last argument turns parse exceptions off; broken text comes back as a discarded value
    // and becomes an ordinary load failure.
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "ad server: unreadable fill";
        return false;
    }
    if (!j.value("fill", false)) {
        error = j.value("error", std::string("no fill"));
        return false;
    }
    out.adId = j.value("adId", std::string());
    out.info.unitId = unit;
    out.info.revenue = j.value("revenue", 0.0);
    out.info.network = j.value("network", std::string());
    out.info.placement = j.value("placement", std::string());
    out.info.adFormat = Name(f);
    out.duration = j.value("duration", 0.0);
    std::string creative = j.value("creative", std::string());
    if (!creative.empty()) {
        // A creative that begins with http is used as it stands, any other is a path appended to
        // the base. An empty body fails the whole fill, and of a good one only the size is kept.
        HttpResponse c =
            HttpGet(creative.rfind("http", 0) == 0 ? creative : base_ + creative, timeoutMs_);
        if (!c.Ok() || c.body.empty()) {
            error = "ad server: creative " + c.Describe();
            return false;
        }
        out.creativeBytes = c.body.size();
    }
    return true;
}

bool HttpAdSdk::RecordImpression(Format f, const std::string& unit, const Ad& ad,
                                 std::string& error) {
    std::string user;
    {
        std::lock_guard<std::mutex> hold(lock_);
        user = user_;
    }
    nlohmann::json body{{"adId", ad.adId}, {"format", Name(f)}, {"unit", unit}, {"user", user}};
    HttpResponse r = HttpPost(base_ + "/v1/impression", body.dump(), timeoutMs_);
    if (!r.Ok()) {
        error = "ad server: impression " + r.Describe();
        return false;
    }
    return true;
}

void HttpAdSdk::Load(Format f, const std::string& unit, AdInfoEvent& loaded, AdErrorEvent& failed) {
    // The events are captured by reference: they belong to this object's callbacks, and the
    // destructor joins the worker before those go away.
    Post([this, f, unit, &loaded, &failed] {
        Ad ad;
        std::string error;
        if (!Fill(f, unit, ad, error)) {
            failed(unit, AdError{error});
            return;
        }
        // Copied out first, because the ad is moved into the map and a later task may take it from
        // there.
        AdInfo info = ad.info;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Stored before the event is raised, so a listener that asks whether the unit is ready
            // gets true. A second load of the same unit replaces the first ad.
            ready_[{f, unit}] = std::move(ad);
        }
        loaded(unit, info);
    });
}

bool HttpAdSdk::IsReady(Format f, const std::string& unit) {
    std::lock_guard<std::mutex> hold(lock_);
    return ready_.count({f, unit}) != 0;
}

// Finding and removing happen under one lock, so an ad is handed out once and the unit is no
// longer ready from then on.
std::optional<HttpAdSdk::Ad> HttpAdSdk::Take(Format f, const std::string& unit) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = ready_.find({f, unit});
    if (it == ready_.end()) return std::nullopt;
    Ad ad = std::move(it->second);
    ready_.erase(it);
    return ad;
}

void HttpAdSdk::ShowFullScreen(Format f, const std::string& unit) {
    Post([this, f, unit] {
        auto& c = callbacks;
        AdInfoEvent& displayed = f == Format::Rewarded       ? c.RewardedDisplayed
                                 : f == Format::Interstitial ? c.InterstitialDisplayed
                                                             : c.AppOpenDisplayed;
        AdDisplayErrorEvent& displayFailed = f == Format::Rewarded ? c.RewardedDisplayFailed
                                             : f == Format::Interstitial
                                                 ? c.InterstitialDisplayFailed
                                                 : c.AppOpenDisplayFailed;
        AdInfoEvent& paid = f == Format::Rewarded       ? c.RewardedRevenuePaid
                            : f == Format::Interstitial ? c.InterstitialRevenuePaid
                                                        : c.AppOpenRevenuePaid;
        AdInfoEvent& hidden = f == Format::Rewarded       ? c.RewardedHidden
                              : f == Format::Interstitial ? c.InterstitialHidden
                                                          : c.AppOpenHidden;
        // Taken when the task runs: of two shows posted in a row for one loaded ad, the first gets
        // it and the second reports a display failure.
        std::optional<Ad> ad = Take(f, unit);
        if (!ad) {
            AdInfo info;
            info.unitId = unit;
            info.adFormat = Name(f);
            displayFailed(unit, AdError{"no ad is ready to show"}, info);
            return;
        }
        std::string error;
        // An ad whose impression the server did not accept is not displayed, and it is already
        // spent, so the unit needs a new load.
        if (!RecordImpression(f, unit, *ad, error)) {
            displayFailed(unit, AdError{error}, ad->info);
            return;
        }
        displayed(unit, ad->info);
        paid(unit, ad->info);
        // The wait stands for the ad being on screen and holds back all later tasks, loads
        // included. On shutdown neither the reward nor the hidden event is raised.
        if (!Sleep(ad->duration)) return;
        // The reward comes before the hidden event, because Ads ignores a reward once the close
        // has ended the request.
        if (f == Format::Rewarded) c.RewardedReceivedReward(unit, "reward", 1, ad->info);
        hidden(unit, ad->info);
    });
}

void HttpAdSdk::LoadRewarded(const std::string& unit) {
    Load(Format::Rewarded, unit, callbacks.RewardedLoaded, callbacks.RewardedLoadFailed);
}
bool HttpAdSdk::IsRewardedReady(const std::string& unit) {
    return IsReady(Format::Rewarded, unit);
}
void HttpAdSdk::ShowRewarded(const std::string& unit) {
    ShowFullScreen(Format::Rewarded, unit);
}
void HttpAdSdk::LoadInterstitial(const std::string& unit) {
    Load(Format::Interstitial, unit, callbacks.InterstitialLoaded,
         callbacks.InterstitialLoadFailed);
}
bool HttpAdSdk::IsInterstitialReady(const std::string& unit) {
    return IsReady(Format::Interstitial, unit);
}
void HttpAdSdk::ShowInterstitial(const std::string& unit) {
    ShowFullScreen(Format::Interstitial, unit);
}
void HttpAdSdk::LoadAppOpen(const std::string& unit) {
    Load(Format::AppOpen, unit, callbacks.AppOpenLoaded, callbacks.AppOpenLoadFailed);
}
bool HttpAdSdk::IsAppOpenReady(const std::string& unit) {
    return IsReady(Format::AppOpen, unit);
}
void HttpAdSdk::ShowAppOpen(const std::string& unit) {
    ShowFullScreen(Format::AppOpen, unit);
}

void HttpAdSdk::CreateBanner(const std::string& unit, SdkBannerPosition position) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        bannerPositions_[unit] = position;
        // A new banner starts hidden and becomes visible only through ShowBanner.
        bannerVisible_[unit] = false;
    }
    Load(Format::Banner, unit, callbacks.BannerLoaded, callbacks.BannerLoadFailed);
}

// A banner earns its impression the first time it is shown after loading.
void HttpAdSdk::ShowBanner(const std::string& unit) {
    Post([this, unit] {
        {
            std::lock_guard<std::mutex> hold(lock_);
            bannerVisible_[unit] = true;
        }
        std::optional<Ad> ad = Take(Format::Banner, unit);
        // Showing again after a hide finds no stored ad: the banner is visible once more, with no
        // second impression or revenue.
        if (!ad) return;
        std::string error;
        if (RecordImpression(Format::Banner, unit, *ad, error))
            callbacks.BannerRevenuePaid(unit, ad->info);
    });
}

void HttpAdSdk::HideBanner(const std::string& unit) {
    std::lock_guard<std::mutex> hold(lock_);
    bannerVisible_[unit] = false;
}

SdkBannerPosition HttpAdSdk::BannerPositionOf(const std::string& unit) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = bannerPositions_.find(unit);
    // A unit that was never created reads as bottom centre.
    return it == bannerPositions_.end() ? SdkBannerPosition::BottomCenter : it->second;
}

}  // namespace Kestrune::Ads

// AdSdk: the ad network SDK as the mediation adapter uses it, and nothing more. Calls may
// return before the work is done; every event may arrive on a thread of the SDK's own.
#pragma once

#include <string>

#include "framework/ads/AdEvent.h"

namespace Kestrune::Ads {

// What an ad callback tells about the ad.
struct AdInfo {
    std::string unitId;
    double revenue = 0;
    std::string network;
    std::string placement;
    std::string adFormat;
};

struct AdError {
    std::string message;
};

using AdInfoEvent = AdEvent<std::string, AdInfo>;                   // unit, info
using AdErrorEvent = AdEvent<std::string, AdError>;                 // unit, error
using AdDisplayErrorEvent = AdEvent<std::string, AdError, AdInfo>;  // unit, error, info

// The SDK's banner positions (its own numbering).
enum class SdkBannerPosition : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// The SDK's callback hub.
struct AdSdkCallbacks {
    AdEvent<> Initialized;

    AdInfoEvent RewardedLoaded;
    AdErrorEvent RewardedLoadFailed;
    AdInfoEvent RewardedDisplayed;
    AdInfoEvent RewardedClicked;
    AdInfoEvent RewardedHidden;
    AdDisplayErrorEvent RewardedDisplayFailed;
    AdEvent<std::string, std::string, int, AdInfo> RewardedReceivedReward;  // label, amount
    AdInfoEvent RewardedRevenuePaid;

    AdInfoEvent InterstitialLoaded;
    AdErrorEvent InterstitialLoadFailed;
    AdInfoEvent InterstitialDisplayed;
    AdDisplayErrorEvent InterstitialDisplayFailed;
    AdInfoEvent InterstitialClicked;
    AdInfoEvent InterstitialHidden;
    AdInfoEvent InterstitialRevenuePaid;

    AdInfoEvent BannerLoaded;
    AdErrorEvent BannerLoadFailed;
    AdInfoEvent BannerExpanded;
    AdInfoEvent BannerCollapsed;
    AdInfoEvent BannerClicked;
    AdInfoEvent BannerRevenuePaid;

    AdInfoEvent AppOpenLoaded;
    AdErrorEvent AppOpenLoadFailed;
    AdInfoEvent AppOpenDisplayed;
    AdDisplayErrorEvent AppOpenDisplayFailed;
    AdInfoEvent AppOpenClicked;
    AdInfoEvent AppOpenHidden;
    AdInfoEvent AppOpenRevenuePaid;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;

    AdSdkCallbacks callbacks;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetVerboseLogging(bool on) = 0;
    // Raises Initialized once ready.
    virtual void InitializeSdk() = 0;

    virtual void LoadRewarded(const std::string& unit) = 0;
    virtual bool IsRewardedReady(const std::string& unit) = 0;
    virtual void ShowRewarded(const std::string& unit) = 0;

    virtual void LoadInterstitial(const std::string& unit) = 0;
    virtual bool IsInterstitialReady(const std::string& unit) = 0;
    virtual void ShowInterstitial(const std::string& unit) = 0;

    virtual void LoadAppOpen(const std::string& unit) = 0;
    virtual bool IsAppOpenReady(const std::string& unit) = 0;
    virtual void ShowAppOpen(const std::string& unit) = 0;

    virtual void CreateBanner(const std::string& unit, SdkBannerPosition position) = 0;
    virtual void ShowBanner(const std::string& unit) = 0;
    virtual void HideBanner(const std::string& unit) = 0;
};

}  // namespace Kestrune::Ads

// AbstractMediation: the one face of an ad network that the ads service sees, a data asset
// with the same operations and events for each of the four formats (adapter pattern).
// Events may be raised on any thread; the service queues them for its main loop.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "framework/ads/AdEvent.h"
#include "framework/core/BaseSO.h"
#include "framework/events/Events.h"

namespace Kestrune::Ads {

enum class BannerPosition : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// One paid impression as the analytics side receives it.
struct PaidImpression {
    std::string mediation;
    double revenue = 0;
    std::string currency = "USD";
    std::string network;
    std::string placement;
    std::string unit;
    std::string adFormat;

    // Exactly seven entries in this order: mediation, revenue, currency, network,
    // placement, unit, adFormat.
    Events::DictionaryData ToDictionary() const;
};

// The five values of a paid-impression event: unit, revenue, network, placement, adFormat.
using PaidEvent = AdEvent<std::string, double, std::string, std::string, std::string>;
using ErrorEvent = AdEvent<std::string>;
using PlainEvent = AdEvent<>;

// The events and operations that every full-screen format (app open, interstitial,
// rewarded) has, under its name.
#define KESTRUNE_FULL_SCREEN_FORMAT(Format)         \
    PlainEvent On##Format##Loaded;                  \
    ErrorEvent On##Format##FailedToLoad;            \
    PlainEvent On##Format##Show;                    \
    ErrorEvent On##Format##FailedToShow;            \
    PlainEvent On##Format##Clicked;                 \
    PlainEvent On##Format##Closed;                  \
    PaidEvent On##Format##AdPaid;                   \
    virtual bool Is##Format##Available() const = 0; \
    virtual void Load##Format() = 0;                \
    virtual void Show##Format() = 0;

class AbstractMediation : public Core::BaseSO {
public:
    virtual void Initialize(std::function<void()> onCompleted) = 0;
    using Core::BaseSO::Initialize;
    virtual void OnApplicationPaused(bool paused) = 0;
    virtual void OnAdPaid(const std::string& unit, double revenue, const std::string& network,
                          const std::string& placement, const std::string& adFormat) = 0;

    // Each full-screen format: On<Format>Loaded, On<Format>FailedToLoad, On<Format>Show,
    // On<Format>FailedToShow, On<Format>Clicked, On<Format>Closed, On<Format>AdPaid,
    // Is<Format>Available(), Load<Format>(), Show<Format>().
    KESTRUNE_FULL_SCREEN_FORMAT(AppOpen)

    PlainEvent OnBannerLoaded;
    ErrorEvent OnBannerFailedToLoad;
    PlainEvent OnBannerOpening;
    PlainEvent OnBannerClosed;
    PlainEvent OnBannerClicked;
    PlainEvent OnBannerLeavingApplication;
    PaidEvent OnBannerAdPaid;
    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    KESTRUNE_FULL_SCREEN_FORMAT(Interstitial)
    PlainEvent OnInterstitialLeavingApplication;

    KESTRUNE_FULL_SCREEN_FORMAT(Rewarded)
    PlainEvent OnRewardedUserEarnedReward;
#undef KESTRUNE_FULL_SCREEN_FORMAT

protected:
    // Raises `target` (when set) with the paid-impression dictionary of `mediation`.
    static void RaisePaid(Events::DictionaryEvent* target, const std::string& mediation,
                          const std::string& unit, double revenue, const std::string& network,
                          const std::string& placement, const std::string& adFormat);
};

}  // namespace Kestrune::Ads

template <>
struct Engine::EnumNames<Kestrune::Ads::BannerPosition> {
    static std::span<const std::string_view> Get() {
        static constexpr std::array<std::string_view, 7> names{
            "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
        return names;
    }
};

// Payload records of the framework's events. The raiser creates one per raise and owns it;
// listeners may keep a copy.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "framework/utils/Dictionary.h"

namespace Kestrune::Events {

// Scene change request for the loading screen.
struct LoadingScreenData {
    bool IsLaunching = false;
    std::string Scene;
    float MinLoadTime = 0.f;
    std::function<bool()> LaunchCondition;
};

// Coins flying from a screen point to the balance.
struct FlyCoinData {
    Engine::Vector2 Position{0.f};
    std::function<void()> OnCompleted;
};

// How a rewarded-ad request ended: the reward was earned (and the ad closed), the ad closed
// without a reward, or no ad could be shown (none ready, or the show failed).
enum class AdsRewardedOutcome { Completed, Closed, NotAvailable };

// A rewarded-ad request and its outcomes. OnEnded runs exactly once per request, after the
// other callbacks of that moment.
struct AdsShowRewardedData {
    std::function<void()> OnAvailable;
    std::function<void()> OnNotAvailable;
    std::function<void()> OnCompleted;
    std::function<void()> OnClosed;
    std::function<void(AdsRewardedOutcome)> OnEnded;
};

// String-keyed values in insertion order.
using DictionaryData = Kestrune::Dictionary;

}  // namespace Kestrune::Events

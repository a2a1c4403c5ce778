// AbstractAnalyticsProvider: one outside analytics service behind the Analytics component.
// Every operation but Initialize takes a parameter map that may be absent (null). Maps are
// read-only here: a provider that needs to add entries works on its own copy, so the caller,
// the later providers and other listeners all see the map as it was raised.
#pragma once

#include <functional>
#include <string>

#include "framework/core/BaseSO.h"
#include "framework/utils/Dictionary.h"

namespace Kestrune::Analytics {

using ParamMap = Kestrune::Dictionary;

// The operations that take a parameter map, in their order: the named events, then the ad
// revenue. Every provider and the Analytics component declare and forward them through these
// lists, so an operation added here reaches all of them.
#define KESTRUNE_ANALYTICS_NAMED_EVENTS(X) \
    X(OnLevelStart)                        \
    X(OnLevelCompleted)                    \
    X(OnLevelFailed)                       \
    X(OnLevelRestart)                      \
    X(OnChapterStart)                      \
    X(OnChapterCompleted)                  \
    X(OnChapterFailed)                     \
    X(OnUnlockAvatar)                      \
    X(OnClickFreeCoinAvatar)               \
    X(OnUpgradeAbility)                    \
    X(OnClickTakeAll)
#define KESTRUNE_ANALYTICS_OPERATIONS(X) KESTRUNE_ANALYTICS_NAMED_EVENTS(X) X(OnAdPaid)

class AbstractAnalyticsProvider : public Core::BaseSO {
public:
    using Core::BaseSO::Initialize;
    // Calls onCompleted once the provider has answered, whether it started or failed
    // (a failure is logged with its reason), possibly on a later frame.
    virtual void Initialize(std::function<void()> onCompleted) = 0;
    virtual void LogEvent(const std::string& eventName, const ParamMap* param) = 0;
#define KESTRUNE_ANALYTICS_PURE(Op) virtual void Op(const ParamMap* param) = 0;
    KESTRUNE_ANALYTICS_OPERATIONS(KESTRUNE_ANALYTICS_PURE)
#undef KESTRUNE_ANALYTICS_PURE
};

// For a list above: a provider declares its own answer to each of its operations.
#define KESTRUNE_ANALYTICS_OVERRIDE(Op) void Op(const ParamMap* param) override;
// For a list above: a provider has nothing to send for its operations.
#define KESTRUNE_ANALYTICS_IGNORE(Op) \
    void Op(const ParamMap*) override {}

}  // namespace Kestrune::Analytics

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

class AbstractAnalyticsProvider : public Core::BaseSO {
public:
    using Core::BaseSO::Initialize;
    // Calls onCompleted once the provider has answered, whether it started or failed
    // (a failure is logged with its reason), possibly on a later frame.
    virtual void Initialize(std::function<void()> onCompleted) = 0;
    virtual void LogEvent(const std::string& eventName, const ParamMap* param) = 0;
    virtual void OnLevelStart(const ParamMap* param) = 0;
    virtual void OnLevelCompleted(const ParamMap* param) = 0;
    virtual void OnLevelFailed(const ParamMap* param) = 0;
    virtual void OnLevelRestart(const ParamMap* param) = 0;
    virtual void OnChapterStart(const ParamMap* param) = 0;
    virtual void OnChapterCompleted(const ParamMap* param) = 0;
    virtual void OnChapterFailed(const ParamMap* param) = 0;
    virtual void OnUnlockAvatar(const ParamMap* param) = 0;
    virtual void OnClickFreeCoinAvatar(const ParamMap* param) = 0;
    virtual void OnUpgradeAbility(const ParamMap* param) = 0;
    virtual void OnClickTakeAll(const ParamMap* param) = 0;
    virtual void OnAdPaid(const ParamMap* param) = 0;
};

}  // namespace Kestrune::Analytics

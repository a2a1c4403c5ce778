// The three analytics providers: the app-analytics service (events with named parameters),
// the install-attribution service (event tokens and ad revenue) and the log-only one used
// while authoring. Each talks to its outside service through the installed SDK interface.
#pragma once

#include <memory>
#include <string>

#include "framework/analytics/AbstractAnalyticsProvider.h"

namespace Kestrune::Analytics {

class ServiceSettings;

class FirebaseAnalytics : public AbstractAnalyticsProvider {
public:
    bool ready = false;

    // Checks the service's dependencies; completes once the check answers. When they are
    // unavailable the error and its reason are logged, ready stays false and onCompleted is
    // still called, so the initialised event is not held back by one failed provider.
    void Initialize(std::function<void()> onCompleted) override;
    void LogEvent(const std::string& eventName, const ParamMap* param) override;
    // The level operations send the map with "LEVEL_INDEX_NAME" added (to a copy).
    KESTRUNE_ANALYTICS_OPERATIONS(KESTRUNE_ANALYTICS_OVERRIDE)

private:
    void LevelEvent(const char* eventName, const ParamMap* param);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class AdjustAnalytics : public AbstractAnalyticsProvider {
public:
    // The built-in app token; a build's ServiceSettings.appToken replaces it when set.
    std::string adjustAppToken = "cw7x2k9m4q1z";
    ServiceSettings* settings = nullptr;

    // The token actually used: the settings' one when set, else adjustAppToken.
    std::string AppToken() const;

    void Initialize(std::function<void()> onCompleted) override;
    void LogEvent(const std::string& eventName, const ParamMap* param) override;
    KESTRUNE_ANALYTICS_NAMED_EVENTS(KESTRUNE_ANALYTICS_IGNORE)
    void OnAdPaid(const ParamMap* param) override;

    void Fields(Engine::FieldVisitor& f) override;
};

class EditorAnalytics : public AbstractAnalyticsProvider {
public:
    void Initialize(std::function<void()> onCompleted) override;
    void LogEvent(const std::string& eventName, const ParamMap* param) override;
    KESTRUNE_ANALYTICS_OPERATIONS(KESTRUNE_ANALYTICS_OVERRIDE)
};

}  // namespace Kestrune::Analytics

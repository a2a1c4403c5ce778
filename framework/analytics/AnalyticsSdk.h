// The outside analytics services as the providers see them: an app-analytics service
// (events by name with named parameters, a start-up dependency check) and an
// install-attribution service (start-up configuration, events by token, ad-revenue records).
// The run installs one of each; until then null services take every call and do nothing.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Kestrune::Analytics {

struct Parameter {
    std::string name;
    std::variant<std::string, double> value;
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther
};
const char* DependencyStatusName(DependencyStatus s);

class IAppAnalyticsSdk {
public:
    virtual ~IAppAnalyticsSdk() = default;
    // Completes later, on the main thread.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

struct AttributionConfig {
    std::string appToken;
    std::string environment;  // "production" or "sandbox"
    bool allowSuppressLogLevel = false;
    std::string logLevel;
    bool sendInBackground = false;
};

struct AdRevenue {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string network;
    std::string placement;
    std::string unit;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const std::string& token) = 0;
    virtual void TrackAdRevenue(const AdRevenue& record) = 0;
};

// The installed services (never null); Install(nullptr) goes back to the null ones.
IAppAnalyticsSdk& AppAnalyticsSdk();
IAttributionSdk& AttributionSdk();
void InstallAppAnalyticsSdk(IAppAnalyticsSdk* sdk);
void InstallAttributionSdk(IAttributionSdk* sdk);

}  // namespace Kestrune::Analytics

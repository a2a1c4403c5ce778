/*
 * Keeps the two installed services as plain pointers and hands out a do-nothing service where none
 * is set, so callers need no null check. The pointers have no lock, so installing must not run
 * alongside calls from other threads.
 */
#include "framework/analytics/AnalyticsSdk.h"

namespace Kestrune::Analytics {

// UnavailableOther leaves the switch, so a value outside the enum gets the same name instead of
// running off the end.
const char* DependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            break;
    }
    return "UnavailableOther";
}

namespace {

class NullAppAnalytics : public IAppAnalyticsSdk {
public:
    void CheckDependencies(std::function<void(DependencyStatus)> done) override {
        if (done) done(DependencyStatus::Available);
    }
    void LogEvent(const std::string&, const std::vector<Parameter>&) override {}
};

class NullAttribution : public IAttributionSdk {
public:
    void Start(const AttributionConfig&) override {}
    void TrackEvent(const std::string&) override {}
    void TrackAdRevenue(const AdRevenue&) override {}
};

// Not owned: the installer must keep a service alive until it installs another or null.
IAppAnalyticsSdk* appSdk = nullptr;
IAttributionSdk* attributionSdk = nullptr;

}  // namespace

IAppAnalyticsSdk& AppAnalyticsSdk() {
    static NullAppAnalytics fallback;
    return appSdk ? *appSdk : fallback;
}

IAttributionSdk& AttributionSdk() {
    static NullAttribution fallback;
    return attributionSdk ? *attributionSdk : fallback;
}

void InstallAppAnalyticsSdk(IAppAnalyticsSdk* sdk) {
    appSdk = sdk;
}
void InstallAttributionSdk(IAttributionSdk* sdk) {
    attributionSdk = sdk;
}

}  // namespace Kestrune::Analytics

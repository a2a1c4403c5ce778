// ServiceSettings: the per-build addresses and keys of the outside services, authored once
// (content/services) and overridable from the command line. Empty URLs switch the network
// side off: events still queue in the data folder and the defaults answer for remote values.
#pragma once

#include <string>

#include "framework/core/BaseSO.h"

namespace Kestrune::Analytics {

class ServiceSettings : public Core::BaseSO {
public:
    // Where queued analytics events are uploaded (an HTTP collector).
    std::string collectorUrl;
    // The remote values document (http(s):// or file://).
    std::string remoteConfigUrl;
    // The attribution service's app token; empty keeps the provider's built-in default.
    std::string appToken;
    // Events per upload, and the longest wait between retries while the collector is down.
    int32_t uploadBatchSize = 50;
    float maxRetryDelay = 30.f;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Analytics

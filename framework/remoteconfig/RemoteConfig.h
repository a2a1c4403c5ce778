// RemoteConfig: the scene component that registers every config's default with the
// remote-configuration service, fetches, and converts each config from what the service
// then holds. Fetch() is started by the scene's wiring ("RemoteConfig.Fetch").
#pragma once

#include <memory>
#include <vector>

#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/remoteconfig/Config.h"

namespace Kestrune::RemoteConfig {

class RemoteConfig : public Core::BaseMono {
public:
    Events::Event* remoteConfigFetchedEvent = nullptr;
    std::vector<Config*> configs;

    // Duplicate keys are an authoring error (std::logic_error, nothing is fetched). The
    // fetched values are activated without waiting, so this run converts the values that
    // were active before; the next FetchValue (or launch) reads the new ones.
    void Fetch();

    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnFetched();
    // Continuations that outlive the component see it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrune::RemoteConfig

/*
 * Fetch gathers the defaults of all configs, hands them to the current service and starts a fetch
 * whose completion runs OnFetched. That activates a successful fetch, has each config read its
 * value and then raises the optional event. A failed fetch still goes through the last two steps,
 * so listeners hear an end either way.
 */
#include "framework/remoteconfig/RemoteConfig.h"

#include <map>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::RemoteConfig {

void RemoteConfig::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("remoteConfigFetchedEvent", remoteConfigFetchedEvent);
    f("configs", configs);
}

void RemoteConfig::Fetch() {
    std::map<std::string, std::string> defaults;
    for (const Config* c : configs) {
        if (!c) throw std::logic_error("RemoteConfig: a config slot is empty");
        // emplace refuses a key already present, which exposes the duplicate before the service
        // has been touched.
        if (!defaults.emplace(c->Key(), c->Value().DefaultValue()).second)
            throw std::logic_error("RemoteConfig: the key \"" + c->Key() +
                                   "\" is used by more than one config");
    }
    IRemoteConfigService& service = Service();
    service.SetDefaults(defaults);
    // The callback holds only a weak reference, so it does not keep the token alive; once the
    // component and its token are gone, lock() fails and `this` is not used.
    std::weak_ptr<int> alive = alive_;
    service.Fetch(0, [this, alive] {
        if (alive.lock()) OnFetched();
    });
}

void RemoteConfig::OnFetched() {
    IRemoteConfigService& service = Service();
    switch (service.LastFetchStatus()) {
        case FetchStatus::Success:
            service.Activate(nullptr);
            break;
        case FetchStatus::Failure:
            Utils::Logwright::Log("RemoteConfig.Fetch failed", service.LastFailureReason());
            break;
        default:
            break;
    }
    for (Config* c : configs) c->FetchValue(service);
    if (remoteConfigFetchedEvent) remoteConfigFetchedEvent->Raise();
}

}  // namespace Kestrune::RemoteConfig

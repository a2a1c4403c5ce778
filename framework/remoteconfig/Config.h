// Config: one tunable value as a data asset: its key in the remote-configuration service and
// its default as text. The value is rebuilt from the default every time the asset is loaded,
// so a run whose fetch never completes reads the defaults; FetchValue() then overwrites each
// typed form from the service, keeping the default's form for any that does not convert.
#pragma once

#include <string>

#include "framework/core/BaseSO.h"
#include "framework/remoteconfig/ConfigValue.h"

namespace Kestrune::RemoteConfig {

class IRemoteConfigService;

class Config : public Core::BaseSO {
public:
    std::string key;
    std::string defaultValue;

    const std::string& Key() const { return key; }
    const std::string& DefaultValue() const { return defaultValue; }
    const ConfigValue& Value() const { return value_; }

    // Reads the installed service's value for the key (Service()).
    void FetchValue();
    void FetchValue(const IRemoteConfigService& service);

    void OnAfterDeserialize() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    ConfigValue value_;
};

}  // namespace Kestrune::RemoteConfig

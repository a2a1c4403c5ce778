/*
 * Takes one answer from the service per fetch and converts it four ways, so the forms of a config
 * stem from the same reading.
 */
#include "framework/remoteconfig/Config.h"

#include "engine/core/Fields.h"
#include "framework/remoteconfig/RemoteConfigService.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::RemoteConfig {

void Config::OnAfterDeserialize() {
    // Loading again discards whatever an earlier fetch had set.
    value_ = ConfigValue(defaultValue);
}

void Config::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("key", key);
    f("defaultValue", defaultValue);
}

void Config::FetchValue() {
    FetchValue(Service());
}

void Config::FetchValue(const IRemoteConfigService& service) {
    const ServiceValue v = service.GetValue(key);
    Utils::Logwright::Log(key, "Default", defaultValue, "Remote", v.text,
                          ValueSourceName(v.source));
    // Each failed conversion resets its form, since a value from an earlier fetch would otherwise
    // linger beside the new ones.
    if (auto d = v.AsDouble())
        value_.SetDoubleValue(*d);
    else
        value_.ResetDouble();
    if (auto l = v.AsLong())
        value_.SetLongValue(*l);
    else
        value_.ResetLong();
    if (auto s = v.AsString())
        value_.SetStringValue(std::move(*s));
    else
        value_.ResetString();
    if (auto b = v.AsBoolean())
        value_.SetBooleanValue(*b);
    else
        value_.ResetBoolean();
}

}  // namespace Kestrune::RemoteConfig

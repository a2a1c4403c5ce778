/*
 * Holds the typed reads of a service value, the in-memory fallback service and the choice of which
 * service is current. Callers ask Service() for the current one, then read a ServiceValue by key;
 * its conversions return nullopt rather than a made-up number or flag. The fallback is a single
 * shared object, so its defaults and fetch status last between calls.
 */
#include "framework/remoteconfig/RemoteConfigService.h"

#include <any>

#include "framework/storage/Convert.h"

namespace Kestrune::RemoteConfig {

const char* ValueSourceName(ValueSource s) {
    switch (s) {
        case ValueSource::Default:
            return "Default";
        case ValueSource::Remote:
            return "Remote";
        case ValueSource::Static:
            break;
    }
    return "Static";
}

std::optional<double> ServiceValue::AsDouble() const {
    if (source == ValueSource::Static) return std::nullopt;
    try {
        // Only ConversionError counts as "does not convert"; other exceptions pass through to the
        // caller.
        return DataStorage::detail::ToDouble(std::any(text));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<int64_t> ServiceValue::AsLong() const {
    if (source == ValueSource::Static) return std::nullopt;
    try {
        return DataStorage::detail::ToInt64(std::any(text));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<std::string> ServiceValue::AsString() const {
    if (source == ValueSource::Static) return std::nullopt;
    return text;
}

std::optional<bool> ServiceValue::AsBoolean() const {
    if (source == ValueSource::Static) return std::nullopt;
    std::string t;
    // Lowercases ASCII letters only, without the locale: "TRUE" becomes "true". Spaces are kept,
    // so " true" gives nullopt.
    for (char c : text) t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return std::nullopt;
}

void DefaultsOnlyService::SetDefaults(const std::map<std::string, std::string>& defaults) {
    defaults_ = defaults;
}

// Calls `done` before returning, so the caller's continuation runs inside its own Fetch call. The
// status is set first because that continuation may read it.
void DefaultsOnlyService::Fetch(int64_t, std::function<void()> done) {
    status_ = FetchStatus::Failure;
    if (done) done();
}

std::string DefaultsOnlyService::LastFailureReason() const {
    return status_ == FetchStatus::Failure ? "no remote-configuration service installed" : "";
}

void DefaultsOnlyService::Activate(std::function<void()> done) {
    if (done) done();
}

ServiceValue DefaultsOnlyService::GetValue(const std::string& key) const {
    auto it = defaults_.find(key);
    // An unknown key yields the default-built value, whose Static source makes every typed read
    // return nullopt.
    if (it == defaults_.end()) return {};
    return {it->second, ValueSource::Default};
}

namespace {
DefaultsOnlyService& Fallback() {
    static DefaultsOnlyService s;
    return s;
}
// Not owned: whoever installs a service must keep it alive until another, or nullptr, replaces it.
IRemoteConfigService* installed = nullptr;
}  // namespace

IRemoteConfigService& Service() {
    return installed ? *installed : Fallback();
}
void InstallService(IRemoteConfigService* service) {
    installed = service;
}

}  // namespace Kestrune::RemoteConfig

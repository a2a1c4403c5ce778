// The remote-configuration service as the game sees it: defaults, fetch, activate and typed
// values by key. Calls that wait on the network complete later, always on the main thread.
// One service is installed for the run (a desktop one in the app, a fake in tests); until
// then an in-memory one that only knows the registered defaults answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Kestrune::RemoteConfig {

enum class ValueSource { Static, Default, Remote };
const char* ValueSourceName(ValueSource s);

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };

// A value as the service holds it. The typed reads give nothing when the text does not
// convert (a static value, one no default or fetch knows, never converts).
struct ServiceValue {
    std::string text;
    ValueSource source = ValueSource::Static;

    std::optional<double> AsDouble() const;
    std::optional<int64_t> AsLong() const;
    std::optional<std::string> AsString() const;
    // "true"/"false" in any case, "1"/"0".
    std::optional<bool> AsBoolean() const;
};

class IRemoteConfigService {
public:
    virtual ~IRemoteConfigService() = default;
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // Cache expiration in seconds: 0 always asks the server.
    virtual void Fetch(int64_t cacheExpirationSeconds, std::function<void()> done) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    virtual std::string LastFailureReason() const = 0;
    // Makes the last fetched values the active ones.
    virtual void Activate(std::function<void()> done) = 0;
    virtual ServiceValue GetValue(const std::string& key) const = 0;
};

// Defaults only: fetch fails at once with a reason saying no service is installed.
class DefaultsOnlyService : public IRemoteConfigService {
public:
    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    void Fetch(int64_t cacheExpirationSeconds, std::function<void()> done) override;
    FetchStatus LastFetchStatus() const override { return status_; }
    std::string LastFailureReason() const override;
    void Activate(std::function<void()> done) override;
    ServiceValue GetValue(const std::string& key) const override;

private:
    std::map<std::string, std::string> defaults_;
    FetchStatus status_ = FetchStatus::NoFetchYet;
};

// The installed service (never null). Install(nullptr) goes back to the defaults-only one.
IRemoteConfigService& Service();
void InstallService(IRemoteConfigService* service);

}  // namespace Kestrune::RemoteConfig

// The store behind savable variables: a key/value table of the save file's kinds, changed
// in memory by Set and written to disk only by the save file's own Save. The game installs
// the save file's store at start-up; without one, savable variables keep their values in a
// process-wide memory table.
#pragma once

#include <cstdint>
#include <string>

namespace Kestrune::Variables {

class ISaveStore {
public:
    virtual ~ISaveStore() = default;
    virtual bool Get(const std::string& key, bool def) = 0;
    virtual int32_t Get(const std::string& key, int32_t def) = 0;
    virtual int64_t Get(const std::string& key, int64_t def) = 0;
    virtual float Get(const std::string& key, float def) = 0;
    virtual double Get(const std::string& key, double def) = 0;
    virtual std::string Get(const std::string& key, const std::string& def) = 0;
    virtual void Set(const std::string& key, bool v) = 0;
    virtual void Set(const std::string& key, int32_t v) = 0;
    virtual void Set(const std::string& key, int64_t v) = 0;
    virtual void Set(const std::string& key, float v) = 0;
    virtual void Set(const std::string& key, double v) = 0;
    virtual void Set(const std::string& key, const std::string& v) = 0;
};

// The installed store (never null). Install(nullptr) returns to the memory table.
ISaveStore& SaveStore();
void InstallSaveStore(ISaveStore* store);

template <class T>
concept SavableKind = requires(ISaveStore& s, const std::string& k, const T& v) {
    { s.Get(k, v) } -> std::convertible_to<T>;
    s.Set(k, v);
};

}  // namespace Kestrune::Variables

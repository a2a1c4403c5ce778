/*
 * Keeps savable values by key in whichever store is installed, or in one process-wide memory table
 * while none is. SaveStore picks between the two on each call, so an install takes effect at the
 * next lookup and copies no values across. Only the pointer is kept: the caller owns the store and
 * must install nullptr before destroying it.
 */
#include "framework/variables/SaveStore.h"

#include <map>
#include <variant>

namespace Kestrune::Variables {

namespace {
// Used only when no save file is installed (tools, some tests): same semantics, no file.
class MemoryStore : public ISaveStore {
public:
    using Value = std::variant<bool, int32_t, int64_t, float, double, std::string>;
    bool Get(const std::string& k, bool d) override { return Read(k, d); }
    int32_t Get(const std::string& k, int32_t d) override { return Read(k, d); }
    int64_t Get(const std::string& k, int64_t d) override { return Read(k, d); }
    float Get(const std::string& k, float d) override { return Read(k, d); }
    double Get(const std::string& k, double d) override { return Read(k, d); }
    std::string Get(const std::string& k, const std::string& d) override { return Read(k, d); }
    // A write replaces the kind as well as the value, so a key that held an int32_t holds a double
    // after a double is set.
    void Set(const std::string& k, bool v) override { values_[k] = v; }
    void Set(const std::string& k, int32_t v) override { values_[k] = v; }
    void Set(const std::string& k, int64_t v) override { values_[k] = v; }
    void Set(const std::string& k, float v) override { values_[k] = v; }
    void Set(const std::string& k, double v) override { values_[k] = v; }
    void Set(const std::string& k, const std::string& v) override { values_[k] = v; }

private:
    // A missing key gives the default without storing it. A number kept under another numeric kind
    // is converted: a double 2.9 read as int32_t gives 2, and an int32_t 5 read as bool gives
    // true. Mixing text and numbers throws.
    template <class T>
    T Read(const std::string& k, const T& d) {
        auto it = values_.find(k);
        if (it == values_.end()) return d;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return std::visit(
            [&](const auto& x) -> T {
                using X = std::decay_t<decltype(x)>;
                // The test must be made at compile time, because a cast between std::string and a
                // number would not compile.
                if constexpr (std::is_arithmetic_v<X> && std::is_arithmetic_v<T>)
                    return static_cast<T>(x);
                else
                    throw std::bad_variant_access();
            },
            it->second);
    }
    std::map<std::string, Value> values_;
};

// Returned by reference so that InstallSaveStore can assign through it; the local static is ready
// even for callers that run during static initialisation.
ISaveStore*& Installed() {
    static ISaveStore* s = nullptr;
    return s;
}
}  // namespace

ISaveStore& SaveStore() {
    static MemoryStore memory;
    return Installed() ? *Installed() : memory;
}

void InstallSaveStore(ISaveStore* store) { Installed() = store; }

}  // namespace Kestrune::Variables

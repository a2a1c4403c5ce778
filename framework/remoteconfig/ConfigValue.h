// ConfigValue: one tunable value in the four typed forms readers use. Each form falls back
// on its own: a default that is no number gives 0 for the numeric forms (with the parse
// error logged) and leaves the text and boolean forms alone.
#pragma once

#include <cstdint>
#include <string>

namespace Kestrune::RemoteConfig {

class ConfigValue {
public:
    // Empty and zero, nothing logged: what a config holds before its asset has loaded.
    ConfigValue() = default;
    explicit ConfigValue(std::string defaultValue);

    // Numbers are read with the invariant culture ('.' decimal point, ',' group separator).
    void ResetDouble();
    void ResetLong();
    void ResetString();
    // True only for the exact text "true": the comparison is case-sensitive.
    void ResetBoolean();

    const std::string& DefaultValue() const { return defaultValue_; }
    double DoubleValue() const { return double_; }
    int64_t LongValue() const { return long_; }
    const std::string& StringValue() const { return string_; }
    bool BooleanValue() const { return boolean_; }

    void SetDoubleValue(double v) { double_ = v; }
    void SetLongValue(int64_t v) { long_ = v; }
    void SetStringValue(std::string v) { string_ = std::move(v); }
    void SetBooleanValue(bool v) { boolean_ = v; }

private:
    std::string defaultValue_;
    double double_ = 0;
    int64_t long_ = 0;
    std::string string_;
    bool boolean_ = false;
};

}  // namespace Kestrune::RemoteConfig

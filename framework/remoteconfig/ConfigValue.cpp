/*
 * Derives four typed forms from one default text and can restore each separately.
 */
#include "framework/remoteconfig/ConfigValue.h"

#include <any>

#include "framework/storage/Convert.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::RemoteConfig {

using Utils::Logwright;

// Members initialise in declaration order, and defaultValue_ is declared before string_, so
// string_ copies the filled member, not the moved-from parameter. Reversing the declarations would
// break this.
ConfigValue::ConfigValue(std::string defaultValue)
    : defaultValue_(std::move(defaultValue)), string_(defaultValue_) {
    ResetDouble();
    ResetLong();
    ResetBoolean();
}

void ConfigValue::ResetDouble() {
    try {
        double_ = DataStorage::detail::ToDouble(std::any(defaultValue_));
    } catch (const ConversionError& e) {
        Logwright::LogError(e.what());
        double_ = 0;
    }
}

void ConfigValue::ResetLong() {
    try {
        long_ = DataStorage::detail::ToInt64(std::any(defaultValue_));
    } catch (const ConversionError& e) {
        Logwright::LogError(e.what());
        long_ = 0;
    }
}

void ConfigValue::ResetString() {
    string_ = defaultValue_;
}

void ConfigValue::ResetBoolean() {
    boolean_ = defaultValue_ == "true";
}

}  // namespace Kestrune::RemoteConfig

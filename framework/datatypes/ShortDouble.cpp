#include "framework/datatypes/ShortDouble.h"

#include <cmath>
#include <functional>
#include <limits>

#include "framework/datatypes/NumberText.h"

namespace Kestrune::DataTypes {

int32_t ShortDouble::AsInt() const {
    // Truncation of a double outside the int range is undefined in C++; saturate instead.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

ShortDouble ShortDouble::Clamp(ShortDouble v, ShortDouble min, ShortDouble max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}

ShortDouble ShortDouble::Floor() const {
    return std::floor(value);
}
ShortDouble ShortDouble::Ceiling() const {
    return std::ceil(value);
}
ShortDouble ShortDouble::Round() const {
    return std::nearbyint(value);
}  // default mode: even
ShortDouble ShortDouble::Pow(double p) const {
    return std::pow(value, p);
}

int ShortDouble::CompareTo(ShortDouble other) const {
    const double a = value, b = other.value;
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    // At least one NaN: NaN is the smallest value and equal to itself.
    if (std::isnan(a)) return std::isnan(b) ? 0 : -1;
    return 1;
}

bool ShortDouble::Equals(ShortDouble other) const {
    return value == other.value || (std::isnan(value) && std::isnan(other.value));
}

size_t ShortDouble::HashCode() const {
    if (std::isnan(value)) return 0x7ff8;  // every NaN hashes alike, as they compare equal
    if (value == 0.0) return 0;            // +0 and -0 are equal
    return std::hash<double>{}(value);
}

std::string ShortDouble::ToString() const {
    return FormatNumber(value, "0.#");
}
std::string ShortDouble::ToString(std::string_view format) const {
    return FormatNumber(value, format);
}
std::string ShortDouble::ToString(const Unit&, std::string_view format) const {
    return FormatNumber(value, format);
}

}  // namespace Kestrune::DataTypes

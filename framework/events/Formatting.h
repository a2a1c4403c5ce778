// Text of event values for the convertible listeners: the default text of a value (bool
// "True"/"False", shortest round-trip numbers, invariant culture) and one-argument composite
// formatting ("{0}", "{0:0.#}", "{0:F2}", literal text around the placeholder).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kestrune::Events {

std::string DefaultText(bool v);
std::string DefaultText(int32_t v);
std::string DefaultText(float v);
std::string DefaultText(double v);
inline const std::string& DefaultText(const std::string& v) { return v; }

// Applies a numeric format ("0.#", "#,0.00", "F1", "D3", "N0") to a number.
std::string FormatNumber(double v, std::string_view numericFormat, bool integral);

// `format` with every "{0}" or "{0:<numeric format>}" replaced; "{{" and "}}" are braces.
// Throws std::invalid_argument on a malformed format or an index other than 0.
std::string FormatWith(std::string_view format, const std::string& defaultText, double number,
                       bool isNumber, bool integral);

template <class T>
std::string Format(std::string_view format, const T& value) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
        return FormatWith(format, DefaultText(value), static_cast<double>(value), true,
                          std::is_integral_v<T>);
    else
        return FormatWith(format, std::string(DefaultText(value)), 0.0, false, false);
}

}  // namespace Kestrune::Events

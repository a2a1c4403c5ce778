// Number text for the data types: the engine's invariant-culture numeric formats.
#pragma once

#include <string>
#include <string_view>

namespace Kestrune::DataTypes {

// The value in a standard or custom numeric format ("0.#", "N0", "F1", ...).
std::string FormatNumber(double value, std::string_view format);
// The shortest text that reads back as the same double ("NaN", "Infinity", "1E+20").
std::string DoubleText(double value);
std::string FloatText(float value);

}  // namespace Kestrune::DataTypes

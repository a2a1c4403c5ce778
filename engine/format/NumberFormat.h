// Numeric text in the invariant culture ("." decimal mark, "," group separator only when
// a format asks for it), following .NET's rules:
//   standard formats: a letter with an optional precision (leading zeros allowed), C D E F
//     G N P R X (either case); R is for floating-point values only and D, X for integers
//     only; an unknown or unfitting letter throws FormatError;
//   custom formats: 0 # . , % ‰ E0 E+0 E-0, 'quoted' and "quoted" literals, \ escapes,
//     up to three ;-separated sections (positive;negative;zero). Digits are rounded half
//     away from zero; a double first keeps 15 significant digits (a float 7), so 2.675
//     under "0.00" gives "2.68".
// The empty format is the standard text: integers in plain decimal, doubles and floats as
// the shortest text that reads back to the same value, in exponent form ("1E+17",
// "1E-05") past 17 digits for a double (9 for a float) or below 0.0001.
// NaN and infinities print as "NaN", "Infinity" and "-Infinity" under every format.
// A value that rounds to zero under a format prints without a sign (and a negative one is
// then written by the first section); only the standard text of a negative zero keeps it,
// as "-0", so that the text reads back to the same value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

// `bits` is the width of the original type, for the two's-complement "X" of negatives.
void AppendInteger(std::string& out, int64_t value, std::string_view format, int bits = 64);
void AppendUnsigned(std::string& out, uint64_t value, std::string_view format);
void AppendDouble(std::string& out, double value, std::string_view format);
void AppendFloat(std::string& out, float value, std::string_view format);

std::string FormatInteger(int64_t value, std::string_view format = {}, int bits = 64);
std::string FormatDouble(double value, std::string_view format = {});
std::string FormatFloat(float value, std::string_view format = {});

}  // namespace Engine

// Internal to engine/format: a number as a decimal digit string, the form both the
// standard and the custom formatters work on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::FormatDetail {

// value = 0.d1d2d3... x 10^scale; no leading or trailing zeros (zero: empty digits).
struct Digits {
    std::string digits;
    int scale = 0;
    bool negative = false;
    bool floating = false;  // from a float or double (keeps the sign of a zero)
};

Digits FromUnsigned(uint64_t magnitude, bool negative);
Digits FromInteger(int64_t value);
// The shortest digits that read back to the same value.
Digits ShortestDouble(double value);
Digits ShortestFloat(float value);
// `significant` digits, correctly rounded from the binary value.
Digits SignificantDigits(double value, int significant);
// Every digit of the exact binary value.
Digits ExactDigits(double value);

// Keeps the first `pos` digits, rounding half up on the digit that follows; may carry
// into a new leading digit. A result of zero clears the digits (scale 0).
void Round(Digits& d, int pos);

// Appends "E+05"-style exponents: `minDigits` at least, '+' only when `plusSign`.
void AppendExponent(std::string& out, int exponent, char e, int minDigits, bool plusSign);

// Text for NaN and infinities; empty for finite values.
std::string_view NonFinite(double value);

void AppendCustom(std::string& out, Digits d, std::string_view format);

}  // namespace Engine::FormatDetail

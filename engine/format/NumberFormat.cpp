/*
 * Writes integers and floating-point values as text under standard, custom or empty formats.
 * Values are first turned into Digits, a decimal string with a scale, so rounding and layout work
 * on decimal digits rather than on binary arithmetic. ParseStandard decides which family a format
 * belongs to; AppendIntegerDigits and AppendReal then choose a layout helper or hand over to
 * AppendCustom. For real values the choice of digits matters as much as the layout: shortest for
 * the standard text, exact for fixed precision, and a limited count for custom formats. The Format
 * functions wrap the Append ones with a fresh string.
 */
#include "engine/format/NumberFormat.h"

#include <algorithm>
#include <cmath>

#include "engine/format/Digits.h"
#include "engine/format/FormatError.h"

namespace Engine {
namespace {

using FormatDetail::Digits;

// Precision digits above this are refused (they would only build huge strings).
constexpr int MaxPrecision = 999;
// Digits of a double (float) past which the standard text switches to exponent form: the
// round-trip digit counts, so 123456789f prints "123456790" and 1e16 "10000000000000000".
constexpr int DoubleGeneralDigits = 17;
constexpr int FloatGeneralDigits = 9;
// Cutting to this many digits before a custom format hides binary noise: 2.675, stored slightly
// low, arrives as the digits 2675.
constexpr int DoubleCustomDigits = 15;
constexpr int FloatCustomDigits = 7;

// A parsed format. The other fields mean something only when `isStandard` is true.
struct Standard {
    bool isStandard = false;  // false: a custom format (or the empty one)
    char letter = '\0';       // upper case
    bool lower = false;
    int precision = -1;  // -1: none given
};

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Accepts one letter followed by nothing but digits. "F2" is standard with precision 2, while
// "F2x" and "0.0" come back as not standard, which is no error.
Standard ParseStandard(std::string_view f) {
    Standard s;
    if (f.empty() || !IsLetter(f[0])) return s;
    size_t i = 1;
    while (i < f.size() && IsDigit(f[i])) ++i;
    if (i != f.size()) return s;  // a letter followed by anything else is a custom format
    s.isStandard = true;
    // The first character is known to be a letter, and in ASCII the lower-case letters follow the
    // upper-case ones, so one comparison is enough.
    s.lower = f[0] >= 'a';
    s.letter = static_cast<char>(s.lower ? f[0] - ('a' - 'A') : f[0]);
    if (f.size() > 1) {
        // Leading zeros are read like any digit ("F0001" is "F1"); the value is what counts.
        s.precision = 0;
        for (size_t k = 1; k < f.size(); ++k) {
            s.precision = s.precision * 10 + (f[k] - '0');
            // Tested after each digit, so a long run of digits throws long before the int could
            // overflow.
            if (s.precision > MaxPrecision) throw FormatError("precision is too large", 1, f);
        }
    }
    return s;
}

// Position 0 is the letter itself; AppendFormatList shifts it when the format sits inside a longer
// string.
[[noreturn]] void BadSpecifier(std::string_view f) {
    throw FormatError("format specifier is not valid for this value", 0, f);
}

// Writes `intDigits` digits before the decimal point, or a single '0' when the value is below one.
// The digits "12" with `intDigits` 4 give "1200", or "1,200" when grouped.
void AppendGrouped(std::string& out, const Digits& d, int intDigits, bool group) {
    // Integer part: digits, padded with zeros where the digit string ends.
    if (intDigits <= 0) {
        out.push_back('0');
        return;
    }
    for (int k = 0; k < intDigits; ++k) {
        out.push_back(k < static_cast<int>(d.digits.size()) ? d.digits[k] : '0');
        // Commas are placed by the digits still to come: in 1234567 they follow the 1 (six left)
        // and the 4 (three left).
        int left = intDigits - k - 1;
        if (group && left > 0 && left % 3 == 0) out.push_back(',');
    }
}

// Takes its own copy of the digits because rounding changes them. 1234.5 with two decimals and
// grouping gives "1,234.50".
void AppendFixed(std::string& out, Digits d, int decimals, bool group) {
    // `scale` digits stand before the point, so this keeps exactly those that will be printed. It
    // must come before the sign and the integer part: a carry can raise `scale`, and -0.001 at two
    // decimals becomes a plain "0.00".
    FormatDetail::Round(d, d.scale + decimals);
    if (d.negative && !d.digits.empty()) out.push_back('-');
    AppendGrouped(out, d, d.scale, group);
    if (decimals <= 0) return;
    out.push_back('.');
    int pos = d.scale;  // index in digits of the first decimal (may be negative)
    for (int k = 0; k < decimals; ++k, ++pos) {
        // Positions outside the digit string are zeros. 0.05 has the digit 5 and scale -1, so
        // index -1 gives '0' and index 0 gives '5'.
        bool have = pos >= 0 && pos < static_cast<int>(d.digits.size());
        out.push_back(have ? d.digits[pos] : '0');
    }
}

// One digit goes before the point, hence `decimals + 1` significant digits. 12345 with two
// decimals gives "1.23E+004".
void AppendScientific(std::string& out, Digits d, int decimals, char e) {
    FormatDetail::Round(d, decimals + 1);
    if (d.negative && !d.digits.empty()) out.push_back('-');
    out.push_back(d.digits.empty() ? '0' : d.digits[0]);
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 1; k <= decimals; ++k)
            out.push_back(k < static_cast<int>(d.digits.size()) ? d.digits[k] : '0');
    }
    // Read after rounding, since a carry moves the exponent: 9.996 with two decimals becomes
    // "1.00E+001". Zero has no leading digit, so its exponent is written as 0.
    FormatDetail::AppendExponent(out, d.digits.empty() ? 0 : d.scale - 1, e, 3, true);
}

// .NET's general form: plain while the decimal exponent fits in `maxDigits` and the value
// is at least 0.0001, exponent form otherwise.
void AppendGeneral(std::string& out, const Digits& d, int maxDigits, char e) {
    bool zero = d.digits.empty();
    // A negative zero keeps its sign only as a floating-point value ("-0" reads back as -0).
    if (d.negative && (!zero || d.floating)) out.push_back('-');
    int digPos = d.scale;
    bool scientific = false;
    // A scale of -3 is 0.0001 and still plain; -4 is 0.00001 and becomes "1E-05". In exponent form
    // `digPos` becomes 1, so one digit is placed before the point.
    if (!zero && (digPos > maxDigits || digPos < -3)) {
        digPos = 1;
        scientific = true;
    }
    size_t next = 0;
    if (digPos > 0) {
        for (int k = 0; k < digPos; ++k)
            out.push_back(next < d.digits.size() ? d.digits[next++] : '0');
    } else {
        out.push_back('0');
    }
    // After the integer digits, what remains is the fraction. A negative `digPos` counts the zeros
    // between the point and the first digit: 0.0001 has -3, giving "0." and "000" and "1".
    if (next < d.digits.size() || digPos < 0) {
        out.push_back('.');
        for (; digPos < 0; ++digPos) out.push_back('0');
        out.append(d.digits, next, std::string::npos);
    }
    if (scientific) FormatDetail::AppendExponent(out, d.scale - 1, e, 2, true);
}

void AppendHex(std::string& out, uint64_t bitsValue, int minDigits, bool lower) {
    const char* alphabet = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    // Sixteen hex digits hold all 64 bits. Digits come out lowest first and are read back in
    // reverse.
    char buf[16];
    int n = 0;
    // The body runs at least once, so zero yields one "0".
    do {
        buf[n++] = alphabet[bitsValue & 0xF];
        bitsValue >>= 4;
    } while (bitsValue != 0);
    // A `minDigits` of -1, meaning no precision was given, adds no zeros.
    for (int k = n; k < minDigits; ++k) out.push_back('0');
    while (n > 0) out.push_back(buf[--n]);
}

void AppendPercent(std::string& out, Digits d, int decimals) {
    // Moving the decimal point multiplies by 100 without a rounding error: 0.256 becomes 25.6.
    // Zero has no digits to move and keeps its scale.
    if (!d.digits.empty()) d.scale += 2;
    AppendFixed(out, d, decimals, true);
    out.append(" %");
}

void AppendCurrency(std::string& out, Digits d, int decimals) {
    // Rounded here first because the opening parenthesis depends on whether anything is left.
    // AppendFixed rounds again at the same place, which changes nothing.
    FormatDetail::Round(d, d.scale + decimals);
    bool negative = d.negative && !d.digits.empty();
    // The parentheses stand for the sign, so AppendFixed must not add a '-'.
    d.negative = false;
    out.append(negative ? "(\xC2\xA4" : "\xC2\xA4");
    AppendFixed(out, d, decimals, true);
    if (negative) out.push_back(')');
}

// Standard formats shared by all integer kinds; `hexBits` is the two's-complement view.
void AppendIntegerStandard(std::string& out, const Digits& d, uint64_t hexBits, const Standard& s,
                           std::string_view f) {
    switch (s.letter) {
        case 'D': {
            if (d.negative) out.push_back('-');
            // Zero has scale 0 but still needs one digit. Padding goes between sign and digits: -5
            // under "D3" is "-005".
            int len = static_cast<int>(std::max<size_t>(d.scale, 1));
            for (int k = len; k < s.precision; ++k) out.push_back('0');
            AppendGrouped(out, d, len, false);
            return;
        }
        case 'X':
            AppendHex(out, hexBits, s.precision, s.lower);
            return;
        case 'F':
            AppendFixed(out, d, s.precision < 0 ? 2 : s.precision, false);
            return;
        case 'N':
            AppendFixed(out, d, s.precision < 0 ? 2 : s.precision, true);
            return;
        case 'P':
            AppendPercent(out, d, s.precision < 0 ? 2 : s.precision);
            return;
        case 'C':
            AppendCurrency(out, d, s.precision < 0 ? 2 : s.precision);
            return;
        case 'E':
            AppendScientific(out, d, s.precision < 0 ? 6 : s.precision, s.lower ? 'e' : 'E');
            return;
        case 'G': {
            if (s.precision <= 0) {
                // The digit limit equals the number's own length, so plain "G" and "G0" never
                // reach the exponent form.
                AppendGeneral(out, d, std::max(d.scale, 1), 'E');
            } else {
                Digits r = d;
                FormatDetail::Round(r, s.precision);
                // 12345 under "G3" rounds to 123 with scale 5; 5 exceeds 3, so the result is
                // "1.23E+04".
                AppendGeneral(out, r, s.precision, s.lower ? 'e' : 'E');
            }
            return;
        }
        default:
            BadSpecifier(f);
    }
}

void AppendIntegerDigits(std::string& out, const Digits& d, uint64_t hexBits, std::string_view f) {
    Standard s = ParseStandard(f);
    // An empty format also parses as not standard, so it is tested before the custom branch.
    if (f.empty()) {
        AppendGeneral(out, d, std::max(d.scale, 1), 'E');
    } else if (s.isStandard) {
        AppendIntegerStandard(out, d, hexBits, s, f);
    } else {
        FormatDetail::AppendCustom(out, d, f);
    }
}

void AppendReal(std::string& out, double value, bool isFloat, std::string_view f) {
    // Tested before the format is parsed, so NaN and infinities print even under a format that
    // would throw.
    std::string_view special = FormatDetail::NonFinite(value);
    if (!special.empty()) {
        out.append(special);
        return;
    }
    Standard s = ParseStandard(f);
    // A float must be narrowed back first: as a double, 0.1f would need the digits
    // 0.10000000149011612 to read back.
    auto shortest = [&] {
        return isFloat ? FormatDetail::ShortestFloat(static_cast<float>(value))
                       : FormatDetail::ShortestDouble(value);
    };
    int generalDigits = isFloat ? FloatGeneralDigits : DoubleGeneralDigits;
    if (!s.isStandard) {
        if (f.empty()) {
            Digits d = shortest();
            AppendGeneral(out, d, std::max(static_cast<int>(d.digits.size()), generalDigits), 'E');
        } else {
            Digits d = FormatDetail::SignificantDigits(
                value, isFloat ? FloatCustomDigits : DoubleCustomDigits);
            FormatDetail::AppendCustom(out, d, f);
        }
        return;
    }
    char e = s.lower ? 'e' : 'E';
    switch (s.letter) {
        case 'R':
        case 'G': {
            if (s.letter == 'R' || s.precision <= 0) {
                Digits d = shortest();
                AppendGeneral(out, d, std::max(static_cast<int>(d.digits.size()), generalDigits),
                              e);
            } else {
                // Exact digits let a precision go past the shortest form: 0.1 under "G20" gives
                // "0.10000000000000000555".
                Digits d = FormatDetail::ExactDigits(value);
                FormatDetail::Round(d, s.precision);
                AppendGeneral(out, d, s.precision, e);
            }
            return;
        }
        case 'F':
            // Rounds the true binary value, so 2.675 under "F2" gives "2.67", while the custom
            // "0.00" gives "2.68".
            AppendFixed(out, FormatDetail::ExactDigits(value), s.precision < 0 ? 2 : s.precision,
                        false);
            return;
        case 'N':
            AppendFixed(out, FormatDetail::ExactDigits(value), s.precision < 0 ? 2 : s.precision,
                        true);
            return;
        case 'P':
            AppendPercent(out, FormatDetail::ExactDigits(value), s.precision < 0 ? 2 : s.precision);
            return;
        case 'C':
            AppendCurrency(out, FormatDetail::ExactDigits(value),
                           s.precision < 0 ? 2 : s.precision);
            return;
        case 'E':
            AppendScientific(out, FormatDetail::ExactDigits(value),
                             s.precision < 0 ? 6 : s.precision, e);
            return;
        default:
            BadSpecifier(f);  // D and X take integers only
    }
}

}  // namespace

void AppendInteger(std::string& out, int64_t value, std::string_view format, int bits) {
    uint64_t hexBits = static_cast<uint64_t>(value);
    // Drops the sign extension: -1 with 8 bits leaves FF. A full 64-bit value skips the mask
    // because shifting by 64 is undefined.
    if (bits < 64) hexBits &= (uint64_t{1} << bits) - 1;
    AppendIntegerDigits(out, FormatDetail::FromInteger(value), hexBits, format);
}

void AppendUnsigned(std::string& out, uint64_t value, std::string_view format) {
    AppendIntegerDigits(out, FormatDetail::FromUnsigned(value, false), value, format);
}

void AppendDouble(std::string& out, double value, std::string_view format) {
    AppendReal(out, value, false, format);
}

void AppendFloat(std::string& out, float value, std::string_view format) {
    AppendReal(out, value, true, format);
}

std::string FormatInteger(int64_t value, std::string_view format, int bits) {
    std::string out;
    AppendInteger(out, value, format, bits);
    return out;
}

std::string FormatDouble(double value, std::string_view format) {
    std::string out;
    AppendDouble(out, value, format);
    return out;
}

std::string FormatFloat(float value, std::string_view format) {
    std::string out;
    AppendFloat(out, value, format);
    return out;
}

}  // namespace Engine

/*
 * Turns numbers into a shared decimal form, a digit string and a scale, whose value is 0.digits
 * times ten to the scale: 123.45 is "12345" with scale 3. Integers are converted directly, while
 * floating values are printed in scientific form and parsed back by one helper. Trailing zeros are
 * dropped on the way and again by rounding, so zero is an empty string with scale 0.
 */
#include "engine/format/Digits.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Engine::FormatDetail {
namespace {

void Trim(Digits& d) {
    size_t end = d.digits.find_last_not_of('0');
    // Only the string shrinks: 1500 becomes "15" but keeps scale 4, which still tells its size.
    d.digits.resize(end == std::string::npos ? 0 : end + 1);
    if (d.digits.empty()) d.scale = 0;
}

// Parses "d.ddde[+-]xx" as printed by to_chars/printf in scientific form.
Digits FromScientific(const char* text, bool negative) {
    Digits d;
    d.negative = negative;
    d.floating = true;
    const char* p = text;
    while (*p && *p != 'e') {
        // Non-digits are passed over, so the decimal separator that was printed does not matter.
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
        ++p;
    }
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    size_t lead = d.digits.find_first_not_of('0');
    // A floating zero keeps its sign flag, while an integer zero is never negative.
    if (lead == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return d;
    }
    d.digits.erase(0, lead);
    // Scientific form has one digit before the point, so 1.25e+02 has scale 3.
    d.scale = exponent + 1;
    Trim(d);
    return d;
}

}  // namespace

Digits FromUnsigned(uint64_t magnitude, bool negative) {
    Digits d;
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    if (magnitude != 0) {
        d.digits.assign(buf, r.ptr);
        // Taken before trimming, while the length still counts the trailing zeros.
        d.scale = static_cast<int>(d.digits.size());
        d.negative = negative;
    }
    Trim(d);
    return d;
}

Digits FromInteger(int64_t value) {
    // Negating as unsigned avoids signed overflow for the smallest int64_t, whose magnitude is 2
    // to the 63rd.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FromUnsigned(magnitude, value < 0);
}

Digits ShortestDouble(double value) {
    char buf[64];
    // Without a precision to_chars gives the fewest digits that read back as the same value. One
    // byte is held back for the terminator.
    auto r =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific);
    *r.ptr = '\0';
    return FromScientific(buf, std::signbit(value));
}

Digits ShortestFloat(float value) {
    char buf[64];
    // The float overload is needed: widened to double, 0.1f would show extra digits.
    auto r =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific);
    *r.ptr = '\0';
    return FromScientific(buf, std::signbit(value));
}

Digits SignificantDigits(double value, int significant) {
    char buf[64];
    // The precision counts digits after the point, hence one less than asked for; significant must
    // be at least 1.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    return FromScientific(buf, std::signbit(value));
}

Digits ExactDigits(double value) {
    // A double's exact decimal expansion has at most 767 significant digits.
    char buf[800];
    std::snprintf(buf, sizeof buf, "%.770e", std::fabs(value));
    return FromScientific(buf, std::signbit(value));
}

// Keeps the first pos digits and rounds halves away from zero. A pos of 0 can still round up, so
// 0.7 becomes 1, while a negative pos gives zero.
void Round(Digits& d, int pos) {
    std::string& s = d.digits;
    int i = 0;
    int n = static_cast<int>(s.size());
    while (i < pos && i < n) ++i;
    if (i == pos && i < n && s[i] >= '5') {
        while (i > 0 && s[i - 1] == '9') --i;
        if (i > 0) {
            ++s[i - 1];
        } else {
            // All kept digits were nines: 997 cut to two digits becomes "1" with the scale raised
            // from 3 to 4, which is 1000.
            ++d.scale;
            s.assign(1, '1');
            i = 1;
        }
    } else {
        while (i > 0 && s[i - 1] == '0') --i;
    }
    s.resize(i);
    if (i == 0) d.scale = 0;
}

void AppendExponent(std::string& out, int exponent, char e, int minDigits, bool plusSign) {
    out.push_back(e);
    if (exponent < 0) {
        out.push_back('-');
    } else if (plusSign) {
        out.push_back('+');
    }
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
    int len = static_cast<int>(r.ptr - buf);
    // Exponent 5 with three digits and a plus sign gives E+005; longer exponents are not cut.
    out.append(minDigits > len ? minDigits - len : 0, '0');
    out.append(buf, r.ptr);
}

// An empty result means the value is finite. Ask this first, as the conversions above would find
// no digits in NaN or infinity and return zero.
std::string_view NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return {};
}

}  // namespace Engine::FormatDetail

#include "framework/datatypes/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Kestrune::DataTypes {
namespace {

// Round-trip digits and exponent in the .NET general layout: plain notation for decimal
// exponents from -5 to 14, otherwise "d.dddE+XX" with at least two exponent digits.
template <class F>
std::string Shortest(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    const size_t e = sci.find('e');
    std::string mant = sci.substr(0, e);
    const int exp = std::stoi(sci.substr(e + 1));
    const bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    std::string out = neg ? "-" : "";
    const int limit = sizeof(F) == 4 ? 7 : 15;
    if (exp >= -5 && exp < limit) {
        if (exp < 0) {
            out += "0." + std::string(-exp - 1, '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exp + 1) {
            out += digits + std::string(exp + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return out + eb;
}

// Custom formats made of '0', '#', '.' only: minimum integer digits, minimum and maximum
// decimals; midpoints of the exact decimal expansion round away from zero.
std::string Custom(double v, std::string_view format) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    const size_t dot = format.find('.');
    const std::string_view ip = format.substr(0, dot);
    const std::string_view fp = dot == std::string_view::npos ? "" : format.substr(dot + 1);
    int minInt = 0, minDec = 0, maxDec = 0;
    for (char c : ip) minInt += c == '0';
    for (char c : fp) {
        if (c == '0') minDec = ++maxDec;
        if (c == '#') ++maxDec;
    }
    // The exact binary value in decimal, then a half-away-from-zero cut.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(v));
    std::string s = buf;
    const size_t p = s.find('.');
    std::string intPart = s.substr(0, p), frac = s.substr(p + 1);
    std::string kept = intPart + frac.substr(0, maxDec);
    if (frac[maxDec] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    std::string ints = kept.substr(0, kept.size() - maxDec);
    std::string decs = kept.substr(kept.size() - maxDec);
    while (static_cast<int>(decs.size()) > minDec && decs.back() == '0') decs.pop_back();
    size_t lead = ints.find_first_not_of('0');
    ints = lead == std::string::npos ? "" : ints.substr(lead);
    if (static_cast<int>(ints.size()) < minInt) ints.insert(0, minInt - ints.size(), '0');
    std::string out = ints;
    if (!decs.empty()) out += "." + decs;
    if (out.empty()) out = "0";
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(v) && !zero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
    if (format.empty() || format == "G" || format == "R") return DoubleText(value);
    return Custom(value, format);
}

std::string DoubleText(double value) {
    return Shortest(value);
}
std::string FloatText(float value) {
    return Shortest(value);
}

}  // namespace Kestrune::DataTypes

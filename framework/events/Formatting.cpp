/*
 * Builds the text of values with std::to_chars, which ignores the locale. FormatWith walks a
 * composite format, copies its literal text and fills each item with the default text or, for a
 * number with a specifier, with FormatNumber. FormatNumber handles the F, N and D forms itself and
 * leaves other patterns to Custom. The helpers Fixed and Group supply the rounded digits and the
 * thousands separators.
 */
#include "framework/events/Formatting.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Kestrune::Events {

std::string DefaultText(bool v) { return v ? "True" : "False"; }
std::string DefaultText(int32_t v) { return std::to_string(v); }

namespace {
// Gives the fewest digits that read back as the same F. Staying in the value's own type matters:
// 0.1f gives "0.1", but widened to double it would show the float's rounding error.
template <class F>
std::string Shortest(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The largest double has 309 integer digits, so a two-digit precision from FormatNumber fits the
// buffer with its point and sign.
std::string Fixed(double v, int decimals) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Expects bare digits, because a sign would be counted as one; callers format the absolute value.
// In "1234567" a comma follows the digits with 6 and 3 left, giving "1,234,567".
std::string Group(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Custom numeric formats built of '0', '#', '.', ','.
std::string Custom(double v, std::string_view f) {
    size_t dot = f.find('.');
    std::string_view intPart = f.substr(0, dot);
    std::string_view fracPart = dot == std::string_view::npos ? "" : f.substr(dot + 1);
    int minFrac = 0, maxFrac = 0, minInt = 0;
    // One comma anywhere before the point turns on grouping by three; its position has no effect.
    bool grouping = intPart.find(',') != std::string_view::npos;
    for (char c : fracPart) {
        // A '0' also makes the places before it compulsory: ".#0" gives a minimum and a maximum of
        // 2.
        if (c == '0') minFrac = ++maxFrac;
        else if (c == '#') ++maxFrac;
    }
    for (char c : intPart)
        if (c == '0') ++minInt;
    bool negative = std::signbit(v) && v != 0;
    std::string s = Fixed(std::fabs(v), maxFrac);
    std::string ip = s.substr(0, s.find('.'));
    // Zeros beyond the compulsory places are trimmed next: with "0.#", 2 becomes "2.0" and then
    // "2", while 2.5 stays "2.5".
    std::string fp = s.find('.') == std::string::npos ? "" : s.substr(s.find('.') + 1);
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Without a '0' before the point a lone zero is dropped, so "#.##" shows 0.5 as ".5".
    if (ip == "0" && minInt == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
    // Runs after the padding so that added zeros are grouped too: 12 with "0,000" becomes "0012",
    // then "0,012".
    if (grouping) ip = Group(ip);
    std::string out = ip;
    if (!fp.empty()) out += "." + fp;
    if (out.empty()) out = "0";
    // A value that rounds to zero shows no sign.
    bool allZero = out.find_first_not_of("0.,") == std::string::npos;
    return negative && !allZero ? "-" + out : out;
}
}  // namespace

std::string DefaultText(float v) { return Shortest(v); }
std::string DefaultText(double v) { return Shortest(v); }

std::string FormatNumber(double v, std::string_view f, bool integral) {
    if (f.empty()) return integral ? Fixed(v, 0) : Shortest(v);
    char kind = f[0];
    bool standard = f.size() <= 3 && std::string_view("FfNnDd").find(kind) != std::string_view::npos;
    // Stays -1 when no precision is given: F and N then use two decimals and D adds no zeros.
    int precision = -1;
    if (standard && f.size() > 1) {
        int p = 0;
        // The number must reach the end of the specifier, otherwise the whole text is treated as a
        // custom pattern.
        auto r = std::from_chars(f.data() + 1, f.data() + f.size(), p);
        standard = r.ec == std::errc() && r.ptr == f.data() + f.size();
        precision = p;
    }
    if (!standard) return Custom(v, f);
    switch (kind) {
        case 'F':
        case 'f':
            return Fixed(v, precision < 0 ? 2 : precision);
        case 'N':
        case 'n': {
            // The sign is put back after grouping: -1234.5 with "N1" goes through "1234.5" and
            // "1,234.5" to "-1,234.5".
            std::string s = Fixed(std::fabs(v), precision < 0 ? 2 : precision);
            size_t dot = s.find('.');
            std::string out = Group(s.substr(0, dot)) + (dot == std::string::npos ? "" : s.substr(dot));
            return v < 0 ? "-" + out : out;
        }
        // For D the precision is a minimum digit count without the sign, so "D3" turns -7 into
        // "-007".
        default: {
            if (!integral) throw std::invalid_argument("format D needs an integer");
            std::string s = Fixed(std::fabs(v), 0);
            while (static_cast<int>(s.size()) < precision) s.insert(s.begin(), '0');
            return v < 0 ? "-" + s : s;
        }
    }
}

std::string FormatWith(std::string_view format, const std::string& defaultText, double number,
                       bool isNumber, bool integral) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // The closing brace of an item is jumped over below, so one met here must be doubled.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;
            else throw std::invalid_argument("format \"" + std::string(format) + "\" has a lone '}'");
            out += '}';
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos)
            throw std::invalid_argument("format \"" + std::string(format) + "\" has an open '{'");
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view index = item.substr(0, item.find(':'));
        // Compared as text, so an alignment such as "{0,5}" is rejected as well.
        if (index != "0")
            throw std::invalid_argument("format \"" + std::string(format) + "\" names an argument other than 0");
        std::string_view spec = item.find(':') == std::string_view::npos ? "" : item.substr(item.find(':') + 1);
        // A specifier on a value that is not a number is ignored, and the default text is used.
        out += isNumber && !spec.empty() ? FormatNumber(number, spec, integral) : defaultText;
        i = close;
    }
    return out;
}

}  // namespace Kestrune::Events

// The three abbreviation tables and their finders.
#include <cmath>
#include <limits>

#include "framework/datatypes/ShortDouble.h"

namespace Kestrune::DataTypes {
namespace {

// Entry i holds exponent 3 * i, so FindThousands can index by exponent / 3: "aa" is entry 5
// (exponent 15), "bb" entry 31 (93). The 120 entries reach exponent 357, past the largest double
// at about 1.8e308.
std::vector<Unit> BuildUnit0() {
    std::vector<Unit> t = {{0, ""}, {3, "k"}, {6, "m"}, {9, "b"}, {12, "t"}};
    // Runs "aa".."az", "bb".."bz", ...: each run starts with its letter doubled.
    for (char first = 'a'; t.size() < 120; ++first) {
        for (char second = first; second <= 'z' && t.size() < 120; ++second) {
            const int i = static_cast<int>(t.size());
            // Braces make a two-character string; parentheses would pick the count-and-character
            // constructor.
            t.push_back({3 * i, std::string{first, second}});
        }
    }
    return t;
}

std::vector<Unit> BuildUnit1() {
    std::vector<Unit> t = {{0, ""}, {3, "K"}, {6, "M"}, {9, "B"}, {12, "T"}};
    // From entry 5 on, the index is the exponent minus 10, the offset FindUnit1 relies on.
    for (int i = 5; i < 304; ++i) t.push_back({i + 10, "e" + std::to_string(i + 10)});
    return t;
}

std::vector<Unit> BuildUnit2() {
    const char* names[] = {"",  "k",  "m",  "b",  "t",  "q",  "Q",  "s",  "S",  "o",  "n", "d",
                           "u", "Du", "Tr", "Qu", "Qi", "Sx", "Sp", "Oc", "No", "Vi", "Ce"};
    std::vector<Unit> t;
    // The bound must match the number of names. The last entry has exponent 66, so 1e69 and up get
    // Infinity().
    for (int i = 0; i < 23; ++i) t.push_back({3 * i, names[i]});
    return t;
}

// floor(log10|v|) as a 32-bit integer; 0 and infinities (infinite logarithm) and NaN give
// the most negative integer, so they fall to Zero.
int32_t DecimalExponent(double v) {
    const double e = std::floor(std::log10(std::fabs(v)));
    // Tested before the cast, since converting an infinity or NaN to an integer is undefined.
    if (!std::isfinite(e)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(e);
}

const Unit& FindThousands(const std::vector<Unit>& table, double v) {
    const int32_t e = DecimalExponent(v);
    // Division truncates toward zero: 45000 (e = 4) gives k = 3 and "k", while 0.05 (e = -2) gives
    // 0 and the first entry. Only from e = -3 down is k negative.
    const int64_t k = 3 * static_cast<int64_t>(e / 3);
    if (k < 0) return ShortDouble::Zero();
    if (k / 3 < static_cast<int64_t>(table.size())) return table[k / 3];
    return ShortDouble::Infinity();
}

const Unit& FindUnit1(double v) {
    const auto& table = ShortDouble::Unit1();
    const int32_t e = DecimalExponent(v);
    // Below 15, exponents group by three; from 15 each has its own entry, so 2e16 keeps k = 16 and
    // reads table[6], "e16".
    const int64_t k = e < 15 ? 3 * static_cast<int64_t>(e / 3) : e;
    if (k < 0) return ShortDouble::Zero();
    if (k < 15) return table[k / 3];
    if (k < static_cast<int64_t>(table.size()) + 5) return table[k - 10];
    return ShortDouble::Infinity();
}

const Unit& FindUnit0(double v) {
    return FindThousands(ShortDouble::Unit0(), v);
}
const Unit& FindUnit2(double v) {
    return FindThousands(ShortDouble::Unit2(), v);
}

// One finder serves the whole program, so SetUnit changes the unit of every later FindUnit call.
ShortDouble::UnitFinder& CurrentFinder() {
    static ShortDouble::UnitFinder finder = FindUnit0;
    return finder;
}

}  // namespace

// Built on the first call and kept until exit, so references into the table outlive the finder's
// call.
const std::vector<Unit>& ShortDouble::Unit0() {
    static const std::vector<Unit> t = BuildUnit0();
    return t;
}
const std::vector<Unit>& ShortDouble::Unit1() {
    static const std::vector<Unit> t = BuildUnit1();
    return t;
}
const std::vector<Unit>& ShortDouble::Unit2() {
    static const std::vector<Unit> t = BuildUnit2();
    return t;
}
const Unit& ShortDouble::Zero() {
    static const Unit u{0, ""};
    return u;
}
const Unit& ShortDouble::Infinity() {
    static const Unit u{0, "(VeryBIG)"};
    return u;
}

const Unit& ShortDouble::FindUnit(double value) {
    return CurrentFinder()(value);
}

void ShortDouble::SetUnit(int table) {
    CurrentFinder() = table == 0 ? FindUnit0 : table == 1 ? FindUnit1 : FindUnit2;
}

}  // namespace Kestrune::DataTypes

// ShortDouble: the number type of currencies and large game quantities. One double, with
// arithmetic, rounding helpers, text forms and a lookup of abbreviation units ("k", "m", ...).
// Units only tell a caller which range a value falls into; no text form applies them.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kestrune::DataTypes {

struct Unit {
    int32_t exponent = 0;
    std::string name;
    bool operator==(const Unit&) const = default;
};

class ShortDouble {
public:
    using UnitFinder = std::function<const Unit&(double)>;

    constexpr ShortDouble() = default;
    constexpr ShortDouble(double v) : value(v) {}  // NOLINT: implicit, like the double it wraps
    constexpr operator double() const { return value; }

    constexpr double Value() const { return value; }
    float AsFloat() const { return static_cast<float>(value); }
    // Truncated toward zero; out-of-range values saturate instead of being undefined.
    int32_t AsInt() const;
    bool AsBool(double eps) const { return value > eps; }
    // Greater than 0.3 in single precision (0.30000001192092896), so 0.3 itself is false.
    bool True() const { return value > static_cast<double>(0.3f); }

    // Mixed forms keep expressions with plain doubles unambiguous despite the two-way
    // implicit conversion. (`op` is an operator token, which cannot be parenthesised.)
    // NOLINTBEGIN(bugprone-macro-parentheses)
#define KESTRUNE_SD_OPS(R, op)                           \
    friend R operator op(ShortDouble a, ShortDouble b) { \
        return a.value op b.value;                       \
    }                                                    \
    template <class N>                                   \
    requires std::is_arithmetic_v<N>                     \
    friend R operator op(ShortDouble a, N b) {           \
        return a.value op static_cast<double>(b);        \
    }                                                    \
    template <class N>                                   \
    requires std::is_arithmetic_v<N>                     \
    friend R operator op(N a, ShortDouble b) {           \
        return static_cast<double>(a) op b.value;        \
    }
    // NOLINTEND(bugprone-macro-parentheses)
    KESTRUNE_SD_OPS(ShortDouble, +)
    KESTRUNE_SD_OPS(ShortDouble, -)
    KESTRUNE_SD_OPS(ShortDouble, *)
    KESTRUNE_SD_OPS(ShortDouble, /)
    KESTRUNE_SD_OPS(bool, >)
    KESTRUNE_SD_OPS(bool, >=)
    KESTRUNE_SD_OPS(bool, <)
    KESTRUNE_SD_OPS(bool, <=)
#undef KESTRUNE_SD_OPS
    // Equality as Equals: NaN equals NaN here (the ordering operators stay IEEE).
    friend bool operator==(ShortDouble a, ShortDouble b) {
        return a.Equals(b);
    }
    template <class N>
    requires std::is_arithmetic_v<N>
    friend bool operator==(ShortDouble a, N b) {
        return a.Equals(ShortDouble(static_cast<double>(b)));
    }

    static ShortDouble Max(ShortDouble a, ShortDouble b) {
        return a > b ? a : b;
    }
    static ShortDouble Min(ShortDouble a, ShortDouble b) {
        return a > b ? b : a;
    }
    // The lower bound is tested first, so crossed bounds return min.
    static ShortDouble Clamp(ShortDouble v, ShortDouble min, ShortDouble max);

    ShortDouble Floor() const;
    ShortDouble Ceiling() const;
    // Nearest integer, ties to even.
    ShortDouble Round() const;
    ShortDouble Pow(double p) const;

    // Standard double ordering; NaN sorts below every number and equals NaN.
    int CompareTo(ShortDouble other) const;
    bool Equals(ShortDouble other) const;
    // An untyped value: false for none and for any other type (a plain double included).
    bool Equals(const std::any& other) const {
        const auto* v = std::any_cast<ShortDouble>(&other);
        return v && Equals(*v);
    }
    size_t HashCode() const;

    // Text, invariant culture. Default: custom format "0.#".
    std::string ToString() const;
    // A standard or custom numeric format ("0.#", "N0", "F1", ...); the empty format is the
    // double's general text. This is the form composite formatting uses: Format("{0:0.#}", v)
    // applies "0.#", Format("{0}", v) the general text.
    std::string ToString(std::string_view format) const;
    // The unit never changes the text.
    std::string ToString(const Unit& unit, std::string_view format) const;

    const Unit& FindUnit() const {
        return FindUnit(value);
    }
    static const Unit& FindUnit(double value);
    // 0 selects Unit0, 1 selects Unit1, anything else Unit2.
    static void SetUnit(int table);

    static const std::vector<Unit>& Unit0();
    static const std::vector<Unit>& Unit1();
    static const std::vector<Unit>& Unit2();
    static const Unit& Zero();
    static const Unit& Infinity();

    // The one stored field; public so the save file and the peer agree on its name.
    double value = 0.0;
};

}  // namespace Kestrune::DataTypes

template <>
struct std::hash<Kestrune::DataTypes::ShortDouble> {
    size_t operator()(Kestrune::DataTypes::ShortDouble v) const { return v.HashCode(); }
};

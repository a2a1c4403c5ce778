// ShortDouble: the currency number type's text, rounding, comparisons and unit lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/format/Format.h"
#include "framework/datatypes/ShortDouble.h"

using Kestrune::DataTypes::ShortDouble;
using Kestrune::DataTypes::Unit;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The default text keeps at most one decimal and drops a trailing zero. An exact half goes away
// from zero, so 0.25 becomes 0.3, and a negative value that rounds to nothing loses its sign, so
// -0.04 becomes 0.
TEST(ShortDouble, TextUsesOneOptionalDecimalAndNoUnit) {
    struct Case {
        double value;
        const char* format;  // null: the default text
        const char* text;
    };
    const Case cases[] = {
        {12.34, nullptr, "12.3"},
        {3, nullptr, "3"},
        {0.04, nullptr, "0"},
        {1.5e6, nullptr, "1500000"},
        {0.25, nullptr, "0.3"},
        {-2.45, nullptr, "-2.5"},
        {-0.04, nullptr, "0"},
        {2.5, "0.00", "2.50"},
        {7, "0.#", "7"},
        {kNaN, nullptr, "NaN"},
        {-kInf, nullptr, "-Infinity"},
    };
    for (const Case& c : cases) {
        const ShortDouble v(c.value);
        EXPECT_EQ(c.format ? v.ToString(c.format) : v.ToString(), c.text) << c.value;
    }
    // Passing a unit does not scale or mark the text: the result is the same as without one.
    EXPECT_EQ(ShortDouble(1.5e6).ToString(ShortDouble::FindUnit(1.5e6), "0.#"), "1500000");
}

// The format inside the braces belongs to the number; the text around it, including the sprite
// tag, passes through unchanged.
TEST(ShortDouble, CompositeFormattingAppliesTheItemsFormat) {
    EXPECT_EQ(Engine::Format("{0:0.#}<sprite=0>", ShortDouble(2.5)), "2.5<sprite=0>");
    EXPECT_EQ(Engine::Format("x{0:0.#}", ShortDouble(3)), "x3");
    EXPECT_EQ(Engine::Format("{0}", ShortDouble(12.34)), "12.34");  // no format: general text
}

// True asks for more than the float 0.3, which is 0.30000001192092896 as a double, so that exact
// value is still false. AsBool takes its own threshold, and with 0 even 1e-300 counts as true.
TEST(ShortDouble, TruthAndRounding) {
    EXPECT_FALSE(ShortDouble(0.3).True());
    EXPECT_FALSE(ShortDouble(0.30000001192092896).True());
    EXPECT_TRUE(ShortDouble(0.31).True());
    EXPECT_TRUE(ShortDouble(1e-300).AsBool(0));
    EXPECT_FALSE(ShortDouble(0).AsBool(0));
    // Halves go to the even neighbour: 0.5 gives 0 and 2.5 gives 2, unlike the text above, where
    // halves go away from zero.
    const std::pair<double, double> rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}};
    for (auto [in, out] : rounds) EXPECT_EQ(ShortDouble(in).Round().Value(), out) << in;
    // AsInt cuts towards zero, where Floor would give -2. A value too large for 32 bits stops at
    // the largest integer.
    EXPECT_EQ(ShortDouble(-1.9).AsInt(), -1);
    EXPECT_EQ(ShortDouble(1e300).AsInt(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ShortDouble(-1.5).Floor().Value(), -2);
    EXPECT_EQ(ShortDouble(-1.5).Ceiling().Value(), -1);
    EXPECT_EQ(ShortDouble(2).Pow(10).Value(), 1024);
    EXPECT_FLOAT_EQ(ShortDouble(0.1).AsFloat(), 0.1f);
}

// With the bounds swapped, 5 is below the lower bound 10 and becomes 10; the upper bound 0 is not
// reached. For NaN the comparison fails, and the position of the argument decides which one comes
// back.
TEST(ShortDouble, BoundsPickTheDocumentedSide) {
    EXPECT_EQ(ShortDouble::Clamp(5, 10, 0).Value(), 10);  // lower bound tested first
    EXPECT_EQ(ShortDouble::Clamp(15, 0, 10).Value(), 10);
    EXPECT_TRUE(std::isnan(ShortDouble::Max(1, kNaN).Value()));  // unordered: the second
    EXPECT_TRUE(std::isnan(ShortDouble::Min(kNaN, 1).Value()));  // unordered: the first
    EXPECT_EQ(ShortDouble::Max(1, 2).Value(), 2);
    EXPECT_EQ(ShortDouble::Min(1, 2).Value(), 1);
}

// Equals and CompareTo give NaN a fixed place, equal to itself and below minus infinity, so it can
// be sorted and used as a key. The operators keep the usual rule that any ordering with NaN is
// false.
TEST(ShortDouble, ComparisonAndEqualityFollowTheWrappedDouble) {
    const ShortDouble nan(kNaN);
    EXPECT_TRUE(nan.Equals(ShortDouble(kNaN)));
    EXPECT_EQ(nan.CompareTo(ShortDouble(kNaN)), 0);
    EXPECT_EQ(nan.CompareTo(ShortDouble(-kInf)), -1);
    EXPECT_EQ(ShortDouble(1).CompareTo(2), -1);
    EXPECT_FALSE(nan < ShortDouble(1));
    EXPECT_FALSE(nan > ShortDouble(1));
    // The two zeros compare equal, so they must share a hash.
    EXPECT_EQ(ShortDouble(0.0).HashCode(), ShortDouble(-0.0).HashCode());
    EXPECT_TRUE(ShortDouble(2).Equals(std::any(ShortDouble(2))));
    // The any must hold a ShortDouble: a plain double of the same value does not match, nor does
    // an empty any.
    EXPECT_FALSE(ShortDouble(2).Equals(std::any(2.0)));
    EXPECT_FALSE(ShortDouble(2).Equals(std::any()));
    // NaNs that differ in sign fall together into one entry.
    std::unordered_set<ShortDouble> set{ShortDouble(kNaN), ShortDouble(-kNaN)};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(std::isnan((ShortDouble(kInf) - ShortDouble(kInf)).Value()));
    EXPECT_EQ((ShortDouble(3) * 2 + 1.5).Value(), 7.5);
    double plain = ShortDouble(4) / 8;
    EXPECT_EQ(plain, 0.5);
}

struct UnitCase {
    int table;
    double value;
    const char* name;
};

class UnitFinder : public ::testing::TestWithParam<UnitCase> {
protected:
    // The chosen unit table is static state; putting table 0 back keeps one case from affecting
    // the next test.
    void TearDown() override { ShortDouble::SetUnit(0); }
};

TEST_P(UnitFinder, FindsTheNamedRange) {
    ShortDouble::SetUnit(GetParam().table);
    EXPECT_EQ(ShortDouble::FindUnit(GetParam().value).name, GetParam().name);
}

// The cases sit on the edges of ranges: 999 has no unit and 1000 is the first k. The sign is
// ignored, so -2.5e6 finds m. Table 1 has a unit for each power from e15 on, while 5e14 still
// belongs to T. Table 2 ends with Ce, so 1e69 falls beyond it. The table number 7 still yields a
// unit.
INSTANTIATE_TEST_SUITE_P(
    Tables, UnitFinder,
    ::testing::Values(UnitCase{0, 999, ""}, UnitCase{0, 1000, "k"}, UnitCase{0, 1e15, "aa"},
                      UnitCase{0, 1e18, "ab"}, UnitCase{0, 1e90, "az"}, UnitCase{0, 1e93, "bb"},
                      UnitCase{0, -2.5e6, "m"}, UnitCase{0, 0, ""}, UnitCase{0, 0.0001, ""},
                      UnitCase{0, 1.7e308, "dz"}, UnitCase{0, kInf, ""}, UnitCase{1, 1e15, "e15"},
                      UnitCase{1, 1e16, "e16"}, UnitCase{1, 5e14, "T"}, UnitCase{1, 1e308, "e308"},
                      UnitCase{2, 1e66, "Ce"}, UnitCase{2, 1e69, "(VeryBIG)"},
                      UnitCase{2, 1e45, "Qu"}, UnitCase{7, 1e6, "m"}));

// In tables 0 and 2 the last index times three is the last exponent: 119 gives 357 and 22 gives
// 66. Table 1 has five entries up to T and then one per power, 15 to 313, which makes 5 + 299 =
// 304.
TEST(ShortDoubleUnits, TablesHaveTheirDocumentedShape) {
    const auto& u0 = ShortDouble::Unit0();
    ASSERT_EQ(u0.size(), 120u);
    EXPECT_EQ(u0.back(), (Unit{357, "eu"}));
    EXPECT_EQ(u0[5], (Unit{15, "aa"}));
    EXPECT_EQ(u0[31], (Unit{93, "bb"}));
    const auto& u1 = ShortDouble::Unit1();
    ASSERT_EQ(u1.size(), 304u);
    EXPECT_EQ(u1.back(), (Unit{313, "e313"}));
    EXPECT_EQ(u1[4], (Unit{12, "T"}));
    const auto& u2 = ShortDouble::Unit2();
    ASSERT_EQ(u2.size(), 23u);
    EXPECT_EQ(u2.back(), (Unit{66, "Ce"}));
    EXPECT_EQ(ShortDouble::Infinity(), (Unit{0, "(VeryBIG)"}));
    EXPECT_EQ(ShortDouble::Zero(), (Unit{0, ""}));
}

}  // namespace

// The conversion of stored values to requested kinds: the standard primitive conversions,
// invariant-culture text, and own-type-only conversion for the other kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "framework/storage/Convert.h"
#include "framework/storage/PersistentData.h"

using namespace Kestrune::DataStorage;
using Kestrune::ConversionError;
using Kestrune::DataTypes::ShortDouble;

namespace {

// One row of the conversion table. `read` hides the requested type behind std::any, so rows with
// different targets fit in one array.
struct Case {
    const char* what;
    std::any stored;
    std::function<std::any(const std::any&)> read;
    std::any expected;  // empty: the read must throw ConversionError
};

// Reads with T{} as the default. A conversion that wrongly fell back to it would still be caught
// in the rows that expect an exception, because those accept no value at all.
template <class T>
std::function<std::any(const std::any&)> As() {
    return [](const std::any& in) { return std::any(To<T>(in, T{})); };
}

// Doubles go to the nearest integer and ties to the even one: 2.5 gives 2, 3.5 gives 4. Values
// outside the target's range throw, such as 2^40 as 32-bit or 1e19 as int64. Narrowing a number to
// float differs from parsing text: the double 1e300 becomes infinity, while the text "1e39"
// throws. Text too small for a double, 1e-400, becomes 0. A null reads as empty text but throws
// for an int.
const Case kCases[] = {
    {"64-bit day number as 32-bit", int64_t{20442}, As<int32_t>(), int32_t{20442}},
    {"64-bit beyond 32 bits", int64_t{1} << 40, As<int32_t>(), {}},
    {"32-bit as float", int32_t{7}, As<float>(), 7.0f},
    {"32-bit as 64-bit", int32_t{-7}, As<int64_t>(), int64_t{-7}},
    {"double to int ties to even (2.5)", 2.5, As<int32_t>(), int32_t{2}},
    {"double to int ties to even (3.5)", 3.5, As<int32_t>(), int32_t{4}},
    {"double to int rounds (-1.6)", -1.6, As<int32_t>(), int32_t{-2}},
    {"NaN to int", std::numeric_limits<double>::quiet_NaN(), As<int32_t>(), {}},
    {"huge double to int64", 1e19, As<int64_t>(), {}},
    {"bool to int", true, As<int32_t>(), int32_t{1}},
    {"int to bool", int32_t{0}, As<bool>(), false},
    {"text to int", std::string(" -12 "), As<int32_t>(), int32_t{-12}},
    {"text to int with a sign", std::string("+5"), As<int32_t>(), int32_t{5}},
    {"text with a fraction to int", std::string("1.5"), As<int32_t>(), {}},
    {"text beyond int", std::string("3000000000"), As<int32_t>(), {}},
    {"text to double", std::string("1,234.5"), As<double>(), 1234.5},
    {"text with exponent to double", std::string("2.5E-3"), As<double>(), 2.5e-3},
    {"invariant NaN text", std::string("NaN"), As<double>(),
     std::numeric_limits<double>::quiet_NaN()},
    {"not a number", std::string("abc"), As<double>(), {}},
    {"text to bool", std::string(" true "), As<bool>(), true},
    {"other text to bool", std::string("yes"), As<bool>(), {}},
    {"bool to text", true, As<std::string>(), std::string("True")},
    {"int to text", int32_t{-3}, As<std::string>(), std::string("-3")},
    {"double to text is the shortest form", 0.1, As<std::string>(), std::string("0.1")},
    {"float to text is the shortest form", 0.1f, As<std::string>(), std::string("0.1")},
    {"large double to text", 1e20, As<std::string>(), std::string("1E+20")},
    {"infinity to text", std::numeric_limits<double>::infinity(), As<std::string>(),
     std::string("Infinity")},
    {"float widens exactly", 0.1f, As<double>(), static_cast<double>(0.1f)},
    {"double beyond float", 1e300, As<float>(), std::numeric_limits<float>::infinity()},
    {"null to string", std::any{}, As<std::string>(), std::string()},
    {"null to int", std::any{}, As<int32_t>(), {}},
    {"ShortDouble to itself", ShortDouble(3), As<ShortDouble>(), ShortDouble(3)},
    {"ShortDouble to double", ShortDouble(3), As<double>(), {}},
    {"double to ShortDouble", 3.0, As<ShortDouble>(), {}},
    {"SVector3 to itself", SVector3(1, 2, 3), As<SVector3>(), SVector3(1, 2, 3)},
    {"SVector3 to SVector2", SVector3(1, 2, 3), As<SVector2>(), {}},
    {"child dictionary to text", PersistentData{}, As<std::string>(), {}},
    {"enumeration to int", EnumValue{"Some.Enum", 4}, As<int32_t>(), int32_t{4}},
    // Text that the invariant number styles refuse.
    {"two signs to int", std::string("+-5"), As<int32_t>(), {}},
    {"two signs to int64", std::string("--5"), As<int64_t>(), {}},
    {"two signs to double", std::string("+-5"), As<double>(), {}},
    {"lower-case inf", std::string("inf"), As<double>(), {}},
    {"lower-case nan", std::string("nan"), As<double>(), {}},
    {"lower-case infinity", std::string("infinity"), As<double>(), {}},
    {"hex text to double", std::string("0x10"), As<double>(), {}},
    {"invariant negative infinity", std::string("-Infinity"), As<double>(),
     -std::numeric_limits<double>::infinity()},
    {"text beyond double overflows", std::string("1e400"), As<double>(), {}},
    {"text beyond float overflows", std::string("1e39"), As<float>(), {}},
    {"text below double is zero", std::string("1e-400"), As<double>(), 0.0},
    {"negative text with a fraction", std::string("-0.5"), As<double>(), -0.5},
    {"a lone point", std::string("."), As<double>(), {}},
    {"an exponent without digits", std::string("1e"), As<double>(), {}},
};

// The instantiation below puts the prefix "Cases/" before this suite's name, so the plain
// Conversion tests further down are reported as a separate suite.
class Conversion : public ::testing::TestWithParam<Case> {};

TEST_P(Conversion, FollowsTheStandardRules) {
    const Case& c = GetParam();
    // An empty `expected` marks a row that must throw, so a row cannot expect a null as its
    // result.
    if (!c.expected.has_value()) {
        EXPECT_THROW(c.read(c.stored), ConversionError);
        return;
    }
    std::any got;
    ASSERT_NO_THROW(got = c.read(c.stored));
    // std::any has no equality operator, and the NaN row needs NaN to match NaN, which == would
    // deny. The message is built on failure alone; converting each result to text on success could
    // throw for kinds that have no text form.
    EXPECT_TRUE(SameValue(got, c.expected)) << KindName(got) << " " << To<std::string>(got, "");
}

// Test names may hold just letters, digits and underscores, so "NaN to int" becomes NaN_to_int.
// They must also be unique: two descriptions that differ in punctuation alone would collide.
INSTANTIATE_TEST_SUITE_P(Cases, Conversion, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.what;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

enum class Weekday { Monday = 1, Tuesday };

TEST(Conversion, EnumerationsReadByNumberNamedOrNot) {
    // The type name "Other.Day" has nothing to do with Weekday; the stored number 2 decides.
    EXPECT_EQ(To<Weekday>(EnumValue{"Other.Day", 2}, Weekday::Monday), Weekday::Tuesday);
    EXPECT_EQ(To<Weekday>(int64_t{2}, Weekday::Monday), Weekday::Tuesday);
    // 9 has no member in Weekday, yet it is kept as it is and neither refused nor replaced by the
    // default.
    EXPECT_EQ(static_cast<int>(To<Weekday>(std::string("9"), Weekday::Monday)), 9);
    // The default does not stand in for a stored null either.
    EXPECT_THROW(To<Weekday>(std::any{}, Weekday::Monday), ConversionError);
}

TEST(Conversion, AStoredLongLongReadsBackAsLongLong) {
    PersistentData p;
    p.Set("big", 1ll << 40);
    // std::any tells long, long long and int64_t apart by exact type, even at equal size, so Set
    // has to bring them to one stored kind for later reads to match.
    EXPECT_EQ(KindName(p.data.at("big")), "int64");
    EXPECT_EQ(p.Get<long long>("big", 0), 1ll << 40);
    EXPECT_EQ(p.Get<long>("big", 0), 1l << 40);
    // Stored from a plain int, so this read has to widen, and the one after it has to parse text.
    p.Set("small", 9);
    EXPECT_EQ(p.Get<long long>("small", 0), 9);
    p.Set("text", "-12");
    EXPECT_EQ(p.Get<long long>("text", 0), -12);
}

TEST(Conversion, AnEnumerationsTextIsItsMemberNameWhereKnown) {
    // Leaves a gap at 1, so the check below can ask for an unnamed number of a known type and
    // expect its digits.
    NameEnumMembers("Testing.Mood", {{0, "Calm"}, {2, "Angry"}});
    EXPECT_EQ(To<std::string>(EnumValue{"Testing.Mood", 2}, ""), "Angry");
    EXPECT_EQ(To<std::string>(EnumValue{"Testing.Mood", 1}, ""), "1");   // unnamed number
    EXPECT_EQ(To<std::string>(EnumValue{"Testing.Other", 2}, ""), "2");  // unknown type
}

TEST(Conversion, GetOrCreateConvertsWithoutTouchingTheStoredKind) {
    PersistentData p;
    p.Set("count", int64_t{4});
    // The caller gets a converted copy while the entry remains int64, so reading with another type
    // does not change what is stored.
    EXPECT_EQ(p.GetOrCreate<int32_t>("count"), 4);
    EXPECT_EQ(KindName(p.data.at("count")), "int64");
    // A missing key is created with the zero value of the requested type, and that type becomes
    // its stored kind.
    EXPECT_EQ(p.GetOrCreate<double>("fresh"), 0.0);
    EXPECT_EQ(KindName(p.data.at("fresh")), "double");
}

TEST(Conversion, TheDefaultNeverReplacesAnUnconvertibleValue) {
    PersistentData p;
    p.Set("name", "abc");
    // The default 5 is for a missing key. Here the key exists but cannot become a number, so the
    // read throws instead of hiding the bad value.
    EXPECT_THROW(p.Get<int32_t>("name", 5), ConversionError);
    EXPECT_EQ(p.Get<std::string>("name", "x"), "abc");  // stored value untouched
    // Preset to 11 to show that TryGet leaves its output alone when the key is absent.
    int32_t v = 11;
    EXPECT_FALSE(p.TryGet("absent", v));
    EXPECT_EQ(v, 11);
}

}  // namespace

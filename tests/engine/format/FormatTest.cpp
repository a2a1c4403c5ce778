/*
 * Checks text formatting from single values up to whole composite strings. A table of format,
 * argument and expected text runs as one parameterised test through FormatList, while the later
 * tests call Format with several arguments, with types that format themselves and with malformed
 * strings. Failures are expected as a FormatError that carries the position of the fault. The last
 * test covers splitting a tick count into days, hours and smaller parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/format/Format.h"
#include "engine/format/NumberFormat.h"
#include "engine/format/TimeSpanParts.h"

using Engine::FormatArg;
using Engine::FormatError;

namespace {

// The argument keeps the C++ type of its literal, and that type affects the result: -1 as an int
// prints as FFFFFFFF in hexadecimal, as a short it prints as FFFF.
struct Case {
    const char* format;
    FormatArg arg;
    const char* expected;
};

// Each row formats one argument.
const Case cases[] = {
    // The default texts.
    {"{0}", 3, "3"},
    {"{0}", -42, "-42"},
    {"{0}", 2.5, "2.5"},
    {"{0}", 0.1, "0.1"},
    {"{0}", 1.0 / 3.0, "0.3333333333333333"},
    {"{0}", 123456789012345.0, "123456789012345"},
    // Positional up to the round-trip digit counts: 17 for a double, 9 for a float.
    {"{0}", 1e15, "1000000000000000"},
    {"{0}", 1e16, "10000000000000000"},
    {"{0}", 1e17, "1E+17"},
    {"{0}", 1.2345678901234567e16, "12345678901234568"},
    {"{0}", 1e21, "1E+21"},
    {"{0}", 1.5e300, "1.5E+300"},
    {"{0}", 0.0001, "0.0001"},
    {"{0}", 1e-5, "1E-05"},
    {"{0}", -0.0, "-0"},
    {"{0}", 100.0, "100"},
    {"{0}", 0.1f, "0.1"},
    {"{0}", 2.5f, "2.5"},
    {"{0}", 16777216.f, "16777216"},
    {"{0}", 1e7f, "10000000"},
    {"{0}", 123456789.f, "123456790"},
    {"{0}", 1e9f, "1E+09"},
    {"{0}", std::nan(""), "NaN"},
    {"{0}", -std::numeric_limits<double>::infinity(), "-Infinity"},
    {"{0}", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    {"{0}", std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
    {"{0}", true, "True"},
    {"{0}", false, "False"},
    {"{0}", 'c', "c"},
    {"{0}", "text", "text"},
    {"{0}", static_cast<const char*>(nullptr), ""},
    {"{0}", FormatArg(), ""},
    {"{0:0.#}", true, "True"},  // a bool ignores the format

    // Custom formats: digit placeholders, rounding half away from zero on 15 digits.
    {"{0:0.#}", 3, "3"},
    {"{0:0.#}", 2.5, "2.5"},
    {"{0:0.#}", 2.5f, "2.5"},
    {"{0:0.#}", 12.34, "12.3"},
    {"{0:0.#}", 0.04, "0"},
    {"{0:0.#}", -0.04, "0"},
    {"{0:0.#}", 1500000.0, "1500000"},
    {"{0:0.#}", 0.15, "0.2"},
    {"{0:0.#}", 2.25, "2.3"},
    {"{0:0.#}", -2.25, "-2.3"},
    {"{0:0.#}", 9.96, "10"},
    {"{0:0.00}", 2.675, "2.68"},
    {"{0:0.00}", 1.0, "1.00"},
    {"{0:00}", 5, "05"},
    {"{0:00}", 123, "123"},
    {"{0:00}", 1.5, "02"},
    {"{0:00}", 0, "00"},
    {"{0:#}", 0, ""},
    {"{0:#.##}", 0.5, ".5"},
    {"{0:000.000}", -1.5, "-001.500"},
    {"{0:#,##0}", 1234567, "1,234,567"},
    {"{0:#,##0.00}", -1234.567, "-1,234.57"},
    {"{0:#,#}", 100, "100"},
    {"{0:0,,}", 1234567890, "1235"},
    {"{0:#,##0,}", 1234567, "1,235"},
    {"{0:0%}", 0.25, "25%"},
    {"{0:0.0%}", 0.1234, "12.3%"},
    {"{0:0.0\xE2\x80\xB0}", 0.1234, "123.4\xE2\x80\xB0"},
    {"{0:0;(0);zero}", 5, "5"},
    {"{0:0;(0);zero}", -5, "(5)"},
    {"{0:0;(0);zero}", 0, "zero"},
    {"{0:0;(0);zero}", -0.1, "zero"},
    {"{0:#;minus #}", -3, "minus 3"},
    {"{0:0;;zero}", -7, "-7"},  // an empty section falls back to the first
    {"{0:'#'0}", 7, "#7"},
    {"{0:\"a;b\"0}", 7, "a;b7"},
    {"{0:\\#0}", 7, "#7"},
    {"{0:0 m}", 12, "12 m"},
    {"{0:0.###E+0}", 12345.0, "1.235E+4"},
    {"{0:0E00}", 0.001, "1E-03"},
    {"{0:0.0e0}", 0.0, "0.0e0"},

    // Standard formats.
    {"{0:N0}", 1234567.5, "1,234,568"},
    {"{0:N0}", 999, "999"},
    {"{0:N2}", 1234.5, "1,234.50"},
    {"{0:N}", -1234, "-1,234.00"},
    {"{0:F1}", 2.35, "2.4"},
    {"{0:F0}", 2.5, "3"},
    {"{0:F2}", 0.125, "0.13"},  // an exact binary tie goes away from zero
    {"{0:F2}", 2.675, "2.67"},  // the binary value lies below the tie
    {"{0:F2}", 3, "3.00"},
    {"{0:F3}", 0.0005, "0.001"},
    {"{0:f}", 1.0, "1.00"},
    {"{0:D2}", 5, "05"},
    {"{0:D2}", -5, "-05"},
    {"{0:D}", 42, "42"},
    {"{0:D5}", int64_t{123}, "00123"},
    {"{0:X}", 255, "FF"},
    {"{0:x4}", 255, "00ff"},
    {"{0:X}", -1, "FFFFFFFF"},
    {"{0:X}", int64_t{-1}, "FFFFFFFFFFFFFFFF"},
    {"{0:X}", short{-1}, "FFFF"},
    {"{0:x}", static_cast<short>(-256), "ff00"},
    {"{0:X}", static_cast<signed char>(-1), "FF"},
    {"{0:X}", static_cast<signed char>(-128), "80"},
    // Precision digits may start with zeros.
    {"{0:D0005}", 42, "00042"},
    {"{0:F0001}", 2.25, "2.3"},
    {"{0:N001}", 1234.5, "1,234.5"},
    {"{0:G}", 2.5, "2.5"},
    {"{0:G3}", 12345.0, "1.23E+04"},
    {"{0:G3}", 12345, "1.23E+04"},
    {"{0:G2}", 0.125, "0.13"},
    {"{0:R}", 0.1, "0.1"},
    {"{0:P1}", 0.125, "12.5 %"},
    {"{0:P0}", 1, "100 %"},
    {"{0:E2}", 12345.0, "1.23E+004"},
    {"{0:e}", -0.5, "-5.000000e-001"},
    {"{0:E1}", 0, "0.0E+000"},
};

class FormatCases : public ::testing::TestWithParam<Case> {};

// Custom and standard formats round differently. 2.675 gives 2.68 with "0.00", which rounds the
// 15-digit decimal, but 2.67 with "F2", which rounds the exact binary value just below the tie.
// Commas at the end of a custom format's digits divide by 1000 each, so "0,," turns 1234567890
// into 1234.56789 and then 1235.
TEST_P(FormatCases, FormatsTheArgument) {
    const Case& c = GetParam();
    // FormatList takes a pointer and a count, here a list of one. The format is added to the
    // message so that a failing row can be found.
    EXPECT_EQ(Engine::FormatList(c.format, {&c.arg, 1}), c.expected) << c.format;
}

// Each row becomes its own test, so a row that throws fails alone and the rest still run.
INSTANTIATE_TEST_SUITE_P(Table, FormatCases, ::testing::ValuesIn(cases));

// Has no base class: a ToString that takes the format text is enough for Format to accept it.
struct Money {
    double amount;
    std::string ToString(std::string_view format) const {
        // An item without a format arrives here as empty text and falls back to "0.#", so 2.5
        // becomes "2.5 coins".
        return Engine::FormatDouble(amount, format.empty() ? "0.#" : format) + " coins";
    }
};

// Takes the other route, through the IFormattable interface, and echoes the format so the test can
// see exactly what was passed on.
struct Badge : Engine::IFormattable {
    std::string ToString(std::string_view format) const override {
        return "badge[" + std::string(format) + "]";
    }
};

TEST(Format, CompositeStringsFillEveryItem) {
    EXPECT_EQ(Engine::Format("{1}/{0}", 1, 2), "2/1");
    EXPECT_EQ(Engine::Format("{0} and {0}", "x"), "x and x");
    // Read from the left: "{{" is a literal brace, "{0}" is the item, and "}}" is the closing
    // literal.
    EXPECT_EQ(Engine::Format("{{{0}}}", 1), "{1}");
    EXPECT_EQ(Engine::Format("{{0}}"), "{0}");
    EXPECT_EQ(Engine::Format("no items"), "no items");
    EXPECT_EQ(Engine::Format("{0,5}|", 42), "   42|");
    EXPECT_EQ(Engine::Format("{0,-5}|", 42), "42   |");
    // Spaces around the width are skipped. "2.5" has three characters, so a width of -5 adds two
    // spaces on the right.
    EXPECT_EQ(Engine::Format("{0, -5 :0.0}|", 2.5), "2.5  |");
    // The width is a minimum; longer text is not cut.
    EXPECT_EQ(Engine::Format("{0,2}", 12345), "12345");
    // Width counts characters, not bytes.
    EXPECT_EQ(Engine::Format("{0,4}", "\xE7\x9B\xAE\xE6\xA0\x87"), "  \xE7\x9B\xAE\xE6\xA0\x87");
    // Multi-byte text outside the items passes through untouched, and so do the trailing spaces.
    EXPECT_EQ(Engine::Format("\xE7\x9B\xAE\xE6\xA0\x87 (x{0})   ", 3),
              "\xE7\x9B\xAE\xE6\xA0\x87 (x3)   ");
    // Markup and '#' mean nothing outside an item, where only braces are special.
    EXPECT_EQ(Engine::Format("<color=#FF0000>{0}</color>/{1}", 2, 8), "<color=#FF0000>2</color>/8");
    EXPECT_EQ(Engine::Format("{0}d:{1:00}h:{2:00}m", int64_t{1}, 1, 1), "1d:01h:01m");
    // Width counts UTF-16 units: a character beyond U+FFFF takes two.
    EXPECT_EQ(Engine::Format("{0,3}|", "\xF0\x9F\x98\x80"), " \xF0\x9F\x98\x80|");
    // The letter takes one unit and the character after it two, which leaves one space to reach
    // four.
    EXPECT_EQ(Engine::Format("{0,-4}|", "a\xF0\x9F\x98\x80"), "a\xF0\x9F\x98\x80 |");
    // Widths of up to seven digits are read.
    EXPECT_EQ(Engine::Format("{0,1000000}", 7).size(), 1'000'000u);
    // Leading zeros count towards the seven digits, so this is the longest form allowed, and its
    // value is still 3.
    EXPECT_EQ(Engine::Format("{0,-0000003}|", 7), "7  |");
    std::string owned = "name";
    EXPECT_EQ(Engine::Format("{0} (x{1})", owned, 3u), "name (x3)");
}

TEST(Format, OtherTypesFormatThemselves) {
    EXPECT_EQ(Engine::Format("{0}", Money{2.5}), "2.5 coins");
    EXPECT_EQ(Engine::Format("x{0:0.00}", Money{3}), "x3.00 coins");
    Badge badge;
    // Passing the argument as the interface type shows that formatting goes through the virtual
    // call and does not need the concrete type.
    const Engine::IFormattable& asInterface = badge;
    EXPECT_EQ(Engine::Format("{0:N1}", asInterface), "badge[N1]");
}

// The position is a zero-based index into the format string. In "ab{0:D2}" the brace is at 2, the
// colon at 4 and the refused D at 5.
struct ErrorCase {
    const char* format;
    size_t position;
};

const ErrorCase errorCases[] = {
    {"{0", 0},            // never closed
    {"ab}", 2},           // lone closing brace
    {"a{x}", 2},          // no index
    {"{}", 1},            // no index
    {"{0,}", 3},          // no width
    {"{0,-x}", 4},        // no width
    {"{0 x}", 3},         // junk after the index
    {"{0:{}", 3},         // brace inside the format
    {"ok {1}", 4},        // index past the arguments
    {"ab{0:D2}", 5},      // D takes integers only (the argument is a double)
    {"{0:Q}", 3},         // unknown standard format
    {"{0:F1000}", 4},     // precision too large
    {"{9999999}", 1},     // index past the arguments (seven digits are read)
    {"{10000000}", 1},    // index too large (eight digits)
    {"{0,12345678}", 3},  // width too large (eight digits)
};

// Every row gets the same single double argument. That is what puts index 1 out of range and makes
// D an unsuitable format.
TEST(Format, MalformedStringsNameThePosition) {
    for (const ErrorCase& c : errorCases) {
        try {
            Engine::Format(c.format, 2.5);
            // Reached only when no exception was thrown; without it such a row would pass
            // unnoticed.
            ADD_FAILURE() << c.format << " did not throw";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.Position(), c.position) << c.format << ": " << e.what();
            // The text search alone would accept "position 21" for 2, so the exact check on
            // Position() above is needed as well.
            EXPECT_NE(std::string(e.what()).find("position " + std::to_string(c.position)),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(Format, RoundTripIsForFloatingPointOnly) {
    struct Case {
        const char* format;
        FormatArg arg;
    };
    // Signed, unsigned, 64-bit and short integers are all refused, in either letter case and with
    // a precision added.
    const Case refused[] = {
        {"{0:R}", 5}, {"{0:r}", int64_t{-5}}, {"{0:R}", 5u}, {"{0:R3}", short{2}}};
    for (const Case& c : refused)
        EXPECT_THROW(Engine::FormatList(c.format, {&c.arg, 1}), FormatError) << c.format;
    // The float is formatted at its own precision. Widened to a double first, it would read
    // 0.10000000149011612.
    EXPECT_EQ(Engine::Format("{0:R}", 0.1f), "0.1");
}

TEST(TimeSpanParts, SplitsTicksLikeATimeSpan) {
    using P = Engine::TimeSpanParts;
    // The parts are remainders and not totals: this span lasts 25 hours and a little more, yet its
    // hours part is 1.
    P p = P::FromTicks(P::TicksPerDay + P::TicksPerHour + P::TicksPerMinute + P::TicksPerSecond +
                       5 * P::TicksPerMillisecond);
    EXPECT_EQ(p.days, 1);
    EXPECT_EQ(p.hours, 1);
    EXPECT_EQ(p.minutes, 1);
    EXPECT_EQ(p.seconds, 1);
    EXPECT_EQ(p.milliseconds, 5);
    // Each part carries the sign, with no borrowing from the larger unit: minus 3630 seconds is -1
    // hour and -30 seconds, not -2 hours plus 59 minutes 30.
    P n = P::FromTicks(-(P::TicksPerHour + 30 * P::TicksPerSecond));
    EXPECT_EQ(n.hours, -1);
    EXPECT_EQ(n.seconds, -30);
}

}  // namespace

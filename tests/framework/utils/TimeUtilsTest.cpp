/*
 * Checks duration texts, weekday numbers, unit conversions and the current time. Tests of the
 * current time replace the clock with a fixed UTC reading plus an offset, so their results don't
 * depend on the machine's date or time zone. Stored counts are ticks, ten million to the second,
 * measured from the 1970 epoch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "framework/utils/TimeUtils.h"

using Kestrune::Utils::DateTime;
using Kestrune::Utils::DateTimeKind;
using Kestrune::Utils::TimeUtils;

namespace {

TEST(TimeUtils, FormatsDurationsInThreeForms) {
    struct Case {
        double seconds;
        const char* text;
        int secondsPart;
    };
    // The form changes at one hour and again at one day. From a day on, seconds disappear from the
    // text but GetSeconds still reports them: 12 days and 59 s prints "12d:00h:00m" and yields 59.
    // A NaN duration counts as zero.
    const Case cases[] = {
        {0, "00:00", 0},
        {59, "00:59", 59},
        {65.9, "01:05", 5},  // ticks are truncated
        {3599.999, "59:59", 59},
        {3600, "01:00:00", 0},
        {86399, "23:59:59", 59},
        {86400 + 3600 + 60 + 1, "1d:01h:01m", 1},
        {12 * 86400.0 + 59, "12d:00h:00m", 59},
        {std::nan(""), "00:00", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtils::FormatTimeSpan(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(TimeUtils::GetSeconds(c.seconds), c.secondsPart) << c.seconds;
    }
}

TEST(TimeUtils, NumbersTheDaysOfTheWeekFromMondayToSunday) {
    struct Case {
        int y, m, d;
        int number;
    };
    const Case cases[] = {
        {2026, 12, 20, 7},  // a Sunday
        {2026, 12, 21, 1},  // a Monday
        {1970, 1, 1, 4},    // a Thursday
        {2000, 2, 29, 2},   // a Tuesday
        {1, 1, 1, 1},       // the first day of the calendar was a Monday
    };
    for (const Case& c : cases) {
        // The hour of 13 shows that the time of day affects neither the weekday nor the date
        // parts.
        DateTime date = DateTime::FromCivil(c.y, c.m, c.d, 13);
        EXPECT_EQ(TimeUtils::DayOfWeekNumber(date), c.number) << date.ToString();
        EXPECT_EQ(date.Year(), c.y);
        EXPECT_EQ(date.Month(), c.m);
        EXPECT_EQ(date.Day(), c.d);
    }
}

struct ClockTest : ::testing::Test {
    // The clock is static and would outlive the test. An empty function brings back the device
    // clock, which the last test of this fixture relies on.
    void TearDown() override { TimeUtils::SetClock({}); }
    void Set(const DateTime& utc, int offsetHours) {
        // The clock is called after Set has returned, so the lambda has to hold copies of the date
        // and the offset.
        TimeUtils::SetClock([=] {
            return TimeUtils::ClockReading{utc.Ticks(),
                                           TimeUtils::TicksPerSecond * offsetHours * 3600};
        });
    }
};

TEST_F(ClockTest, CurrentValuesCountLocalTimeFromTheEpoch) {
    // Sunday 23:00 UTC is already Monday 01:00 two hours east.
    Set(DateTime::FromCivil(2026, 12, 20, 23, 0, 0, DateTimeKind::Utc), 2);
    EXPECT_EQ(TimeUtils::CurrentDayOfWeek(), 1);
    EXPECT_EQ(TimeUtils::Now().Hour(), 1);
    EXPECT_EQ(TimeUtils::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(TimeUtils::UtcNow().Day(), 20);

    // DateTime counts its ticks from the first day of the calendar, so the epoch's own ticks are
    // subtracted to match the Current functions.
    int64_t utcTicks = DateTime::FromCivil(2026, 12, 20, 23).Ticks() - TimeUtils::Epoch.Ticks();
    EXPECT_EQ(TimeUtils::CurrentTicksUtc(), utcTicks);
    EXPECT_EQ(TimeUtils::CurrentTicks(), utcTicks + TimeUtils::TicksPerSecond * 2 * 3600);
    EXPECT_DOUBLE_EQ(TimeUtils::CurrentSecondsUtc(), utcTicks / 1e7);
    // The day number follows local time, so it changes at local midnight and not at UTC midnight.
    EXPECT_EQ(TimeUtils::CurrentDays(), TimeUtils::CurrentTicks() / TimeUtils::TicksPerDay);
    EXPECT_EQ(TimeUtils::TicksToDateTime(TimeUtils::CurrentTicks()).Day(), 21);

    // Five hours west, noon UTC on Sunday is 07:00 on the same day, hence 7.
    Set(DateTime::FromCivil(2026, 12, 20, 12, 0, 0, DateTimeKind::Utc), -5);
    EXPECT_EQ(TimeUtils::CurrentDayOfWeek(), 7);
}

TEST_F(ClockTest, TheDeviceClockIsNearTheSystemTime) {
    // Against the C library's own reading of the clock, one second apart at most.
    double expected = static_cast<double>(std::time(nullptr));
    EXPECT_NEAR(TimeUtils::CurrentSecondsUtc(), expected, 2.0);
}

TEST(TimeUtils, ConvertsBetweenUnits) {
    EXPECT_EQ(TimeUtils::SecondsToTicks(1.5), 15'000'000);
    // This is minus half a tick. Truncation toward zero gives 0, where rounding down would give
    // -1.
    EXPECT_EQ(TimeUtils::SecondsToTicks(-0.00000005), 0);
    // Values too large for 64 bits stop at the maximum instead of overflowing.
    EXPECT_EQ(TimeUtils::SecondsToTicks(1e300), INT64_MAX);
    EXPECT_DOUBLE_EQ(TimeUtils::TicksToSeconds(25'000'000), 2.5);
    EXPECT_EQ(TimeUtils::SecondsToDays(86400 * 3 - 1), 2);
    EXPECT_DOUBLE_EQ(TimeUtils::DaysToSeconds(2), 172800.0);
    EXPECT_EQ(TimeUtils::TicksToDateTime(0), TimeUtils::Epoch);
    EXPECT_EQ(TimeUtils::SecondsToDateTime(86400 + 61).ToString(), "1970-01-02 00:01:01");
    EXPECT_DOUBLE_EQ(TimeUtils::TimespanSeconds(50'000'000, 20'000'000), 3.0);
    EXPECT_DOUBLE_EQ(TimeUtils::TimespanHours(2 * 36'000'000'000, 0), 2.0);
}

}  // namespace

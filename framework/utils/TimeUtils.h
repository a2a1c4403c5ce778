// TimeUtils: wall-clock time as ticks (100 ns), seconds and days since 1970-01-01, and
// duration text. "Current" values are local time unless named Utc. The clock can be
// replaced (tests, simulated days); by default it reads the device clock and time zone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/utils/DateTime.h"

namespace Kestrune::Utils {

class TimeUtils {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    // 1970-01-01 00:00:00, unspecified kind (read as local time), and the same in UTC.
    static constexpr DateTime Epoch{621'355'968'000'000'000, DateTimeKind::Unspecified};
    static constexpr DateTime EpochUtc{621'355'968'000'000'000, DateTimeKind::Utc};

    // One reading of the clock: UTC ticks since 0001-01-01 and the local offset from UTC.
    struct ClockReading {
        int64_t utcTicks = 0;
        int64_t utcOffsetTicks = 0;
    };
    using Clock = std::function<ClockReading()>;
    // Replaces the clock; an empty function restores the device clock.
    static void SetClock(Clock clock);
    static ClockReading SystemClock();

    static DateTime Now();
    static DateTime UtcNow();
    static int64_t CurrentTicks();
    static int64_t CurrentTicksUtc();
    static double CurrentSeconds();
    static double CurrentSecondsUtc();
    static int64_t CurrentDays();
    // 1 Monday .. 7 Sunday.
    static int CurrentDayOfWeek();
    // The same numbering for any date.
    static int DayOfWeekNumber(const DateTime& date);

    // "1d:01h:01m" with at least a whole day, "01:00:00" with at least a whole hour, else
    // "00:59". The seconds become ticks by truncation.
    static std::string FormatTimeSpan(double seconds);
    // The seconds part (0-59) of the same duration.
    static int GetSeconds(double seconds);

    static double TicksToSeconds(int64_t ticks);
    // Truncates; a value that is not a number gives 0 and huge ones saturate.
    static int64_t SecondsToTicks(double seconds);
    static int64_t SecondsToDays(double seconds);
    static double DaysToSeconds(int64_t days);
    static DateTime TicksToDateTime(int64_t ticks);
    static DateTime SecondsToDateTime(double seconds);
    static double TimespanSeconds(int64_t ticks, int64_t lastTicks);
    static double TimespanHours(int64_t ticks, int64_t lastTicks);
};

}  // namespace Kestrune::Utils

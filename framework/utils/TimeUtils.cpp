/*
 * Supplies the current time and converts between ticks, seconds, days and dates. Time is read
 * through one replaceable clock, which yields UTC ticks and the local offset together; Now adds
 * the offset and UtcNow leaves it out. The Current functions subtract the epoch from those values,
 * so they count from 1970, and those without the Utc suffix follow local time.
 */
#include "framework/utils/TimeUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/format/Format.h"
#include "engine/format/TimeSpanParts.h"

namespace Kestrune::Utils {
namespace {

// A function-local static is built on first use, so the slot is ready even if a clock is set
// during static initialization.
TimeUtils::Clock& ClockSlot() {
    static TimeUtils::Clock clock;
    return clock;
}

TimeUtils::ClockReading Read() {
    const TimeUtils::Clock& clock = ClockSlot();
    // With no clock set, the system clock answers.
    return clock ? clock() : TimeUtils::SystemClock();
}

}  // namespace

void TimeUtils::SetClock(Clock clock) {
    // Passing an empty clock brings the system clock back.
    ClockSlot() = std::move(clock);
}

TimeUtils::ClockReading TimeUtils::SystemClock() {
    auto now = std::chrono::system_clock::now();
    // A tick is 100 ns, hence the division by 100.
    int64_t unixTicks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC: two hours ahead is 7200 seconds, or 72,000,000,000
    // ticks.
    return {unixTicks + Epoch.Ticks(), static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond};
}

DateTime TimeUtils::Now() {
    ClockReading r = Read();
    return DateTime(r.utcTicks + r.utcOffsetTicks, DateTimeKind::Local);
}

DateTime TimeUtils::UtcNow() {
    return DateTime(Read().utcTicks, DateTimeKind::Utc);
}

int64_t TimeUtils::CurrentTicks() {
    // Counts local wall time, so the value jumps when the local offset changes, for example at a
    // daylight saving switch.
    return Now().Ticks() - Epoch.Ticks();
}
int64_t TimeUtils::CurrentTicksUtc() {
    return UtcNow().Ticks() - EpochUtc.Ticks();
}
double TimeUtils::CurrentSeconds() {
    return TicksToSeconds(CurrentTicks());
}
double TimeUtils::CurrentSecondsUtc() {
    return TicksToSeconds(CurrentTicksUtc());
}
int64_t TimeUtils::CurrentDays() {
    // The division drops the time of day, so the number goes up at local midnight, not at UTC
    // midnight.
    return CurrentTicks() / TicksPerDay;
}
int TimeUtils::CurrentDayOfWeek() {
    return DayOfWeekNumber(Now());
}

int TimeUtils::DayOfWeekNumber(const DateTime& date) {
    int day = date.DayOfWeek();
    // Moves Sunday from 0 to 7, so the week runs from Monday as 1 to Sunday as 7.
    return day == 0 ? 7 : day;
}

std::string TimeUtils::FormatTimeSpan(double seconds) {
    int64_t ticks = SecondsToTicks(seconds);
    auto p = Engine::TimeSpanParts::FromTicks(ticks);
    // The largest unit picks the layout: 90061 seconds gives "1d:01h:01m", 3661 gives "01:01:01"
    // and 61 gives "01:01". Seconds are left out once a full day is reached.
    if (ticks >= TicksPerDay)
        return Engine::Format("{0}d:{1:00}h:{2:00}m", p.days, p.hours, p.minutes);
    if (ticks >= Engine::TimeSpanParts::TicksPerHour)
        return Engine::Format("{0:00}:{1:00}:{2:00}", p.hours, p.minutes, p.seconds);
    return Engine::Format("{0:00}:{1:00}", p.minutes, p.seconds);
}

int TimeUtils::GetSeconds(double seconds) {
    return Engine::TimeSpanParts::FromTicks(SecondsToTicks(seconds)).seconds;
}

double TimeUtils::TicksToSeconds(int64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(TicksPerSecond);
}

int64_t TimeUtils::SecondsToTicks(double seconds) {
    double ticks = seconds * static_cast<double>(TicksPerSecond);
    // Converting NaN or an out-of-range double to an integer is undefined behaviour, so these
    // cases are settled before the cast.
    if (std::isnan(ticks)) return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit) return std::numeric_limits<int64_t>::max();
    if (ticks <= -limit) return std::numeric_limits<int64_t>::min();
    // The cast drops any fraction of a tick, rounding towards zero.
    return static_cast<int64_t>(ticks);
}

int64_t TimeUtils::SecondsToDays(double seconds) {
    // Counts whole days and also rounds towards zero, so both 86399 and -1 seconds give 0.
    return SecondsToTicks(seconds) / TicksPerDay;
}

double TimeUtils::DaysToSeconds(int64_t days) {
    return static_cast<double>(days) * 86'400.0;
}

DateTime TimeUtils::TicksToDateTime(int64_t ticks) {
    return Epoch.AddTicks(ticks);
}

DateTime TimeUtils::SecondsToDateTime(double seconds) {
    return Epoch.AddTicks(SecondsToTicks(seconds));
}

double TimeUtils::TimespanSeconds(int64_t ticks, int64_t lastTicks) {
    // The result is negative when lastTicks is the later moment.
    return TicksToSeconds(ticks - lastTicks);
}

double TimeUtils::TimespanHours(int64_t ticks, int64_t lastTicks) {
    return TicksToSeconds(ticks - lastTicks) / 3600.0;
}

}  // namespace Kestrune::Utils

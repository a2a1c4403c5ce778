/*
 * Converts between calendar fields and a tick count by way of a day number counted from
 * 0001-01-01. FromCivil turns year and month into days and adds the time of day, while Year, Month
 * and Day divide the ticks back into days and run the inverse conversion on each call.
 */
#include "framework/utils/DateTime.h"

#include "engine/format/Format.h"

namespace Kestrune::Utils {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date (civil-date arithmetic on 400-year
// eras, shifted so that the year starts in March and leap days fall at its end).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February belong to the previous March-based year, so 2024-02-29 is counted in
    // year 2023.
    y -= m <= 2;
    // Integer division truncates towards zero; subtracting 399 first makes it round down for
    // negative years.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // March is month 0 here, and (153 * mp + 2) / 5 gives the days before a month: 31 for April,
    // 61 for May.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t fromUnix = era * 146097 + doe - 719468;
    return fromUnix + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t days) {
    int64_t z = days - 719162 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399, where a plain division would give 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind) {
    // Month 14 of 2023 becomes month 2 of 2024.
    int64_t y = year + (month - 1) / 12;
    int64_t m = (month - 1) % 12 + 1;
    // Counting on from the first of the month lets extra days carry: 31 April lands on 1 May.
    int64_t days = DaysFromCivil(y, m, 1) + (day - 1);
    int64_t seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
    return DateTime(seconds * TicksPerSecond, kind);
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(ticks_ / TicksPerDay).year);
}
int DateTime::Month() const {
    return CivilFromDays(ticks_ / TicksPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks_ / TicksPerDay).day;
}

int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / TicksPerDay + 1) % 7);
}

std::string DateTime::ToString() const {
    return Engine::Format("{0:0000}-{1:00}-{2:00} {3:00}:{4:00}:{5:00}", Year(), Month(), Day(),
                          Hour(), Minute(), Second());
}

}  // namespace Kestrune::Utils

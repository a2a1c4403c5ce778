// DateTime: a calendar moment as 100 ns ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian) with a kind, the unit the save data and the daily features count in.
#pragma once

#include <cstdint>
#include <string>

namespace Kestrune::Utils {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks), kind_(kind) {}
    // From calendar fields (month 1-12); days, hours, minutes and seconds past their range
    // carry into the next unit.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / (TicksPerSecond * 3600) % 24); }
    int Minute() const { return static_cast<int>(ticks_ / (TicksPerSecond * 60) % 60); }
    int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    // 0 Sunday .. 6 Saturday.
    int DayOfWeek() const;

    DateTime AddTicks(int64_t ticks) const { return DateTime(ticks_ + ticks, kind_); }
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

    // Compares the ticks only, as .NET does (the kind is ignored).
    constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Kestrune::Utils

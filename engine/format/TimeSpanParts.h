// The parts of a duration given in 100 ns ticks, as a .NET time span splits it: whole days,
// then hours (0-23), minutes, seconds (0-59) and milliseconds. Negative spans give
// negative parts (truncation toward zero).
#pragma once

#include <cstdint>

namespace Engine {

struct TimeSpanParts {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    int64_t days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;

    static constexpr TimeSpanParts FromTicks(int64_t ticks) {
        TimeSpanParts p;
        p.days = ticks / TicksPerDay;
        p.hours = static_cast<int>(ticks / TicksPerHour % 24);
        p.minutes = static_cast<int>(ticks / TicksPerMinute % 60);
        p.seconds = static_cast<int>(ticks / TicksPerSecond % 60);
        p.milliseconds = static_cast<int>(ticks / TicksPerMillisecond % 1000);
        return p;
    }
};

}  // namespace Engine

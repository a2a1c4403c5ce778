// One reading of the framework's clock (TimeUtils, replaceable for tests): local seconds
// since 1970-01-01, the whole day number and its weekday, all from the same instant so a
// check at midnight never mixes two days.
#pragma once

#include <cstdint>

namespace Kestrune::Progression {

struct ClockNow {
    double seconds = 0.0;
    int64_t day = 0;
    int weekday = 1;  // 1 Monday .. 7 Sunday

    static ClockNow Read();
    static ClockNow FromSeconds(double seconds);
    // The day number of the Monday on or before `day`.
    int64_t MondayOfWeek() const { return day - (weekday - 1); }
};

}  // namespace Kestrune::Progression

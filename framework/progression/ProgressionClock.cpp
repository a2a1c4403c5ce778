/*
 * Splits a count of seconds into day number and weekday.
 */
#include "framework/progression/ProgressionClock.h"

#include <cmath>

#include "framework/utils/TimeUtils.h"

namespace Kestrune::Progression {

ClockNow ClockNow::Read() {
    return FromSeconds(Utils::TimeUtils::CurrentSeconds());
}

ClockNow ClockNow::FromSeconds(double seconds) {
    ClockNow n;
    n.seconds = seconds;
    n.day = static_cast<int64_t>(std::floor(seconds / 86400.0));
    // 1970-01-01 was a Thursday (4).
    int64_t w = (n.day + 3) % 7;
    // Remainders keep the sign in C++: day -4 gives -1, then 6, so weekday 7, Sunday.
    if (w < 0) w += 7;
    n.weekday = static_cast<int>(w) + 1;
    return n;
}

}  // namespace Kestrune::Progression

/*
 * Checks the functions that turn the HUD's values into text, comparing each result with the exact
 * string or digit expected.
 */
#include <gtest/gtest.h>

#include "game/hud/HudTexts.h"

using namespace Cragwatch::UI;

TEST(HudTextsTest, WidgetTextsFromTheirValues) {
    struct Case {
        std::string got, want;
    };
    // 90061 s is 86400 + 3600 + 60 + 1: a day, an hour and a minute, with the last second dropped.
    const Case cases[] = {
        {WaitingText(2, 5), "<color=#FF0000>2</color>/5"},
        {GoalText(3, 8), "3/8"},
        {DistanceText(12.5f), "12m"},  // halves to even
        {DistanceText(13.6f), "14m"},
        {ClockText(65.9f), "01:05"},
        {ClockText(3600.f), "01:00:00"},
        {ClockText(90061.f), "1d:01h:01m"},
        {ClockText(-2.f), "00:00"},
        {MultiplierText(1.02), "x1"},
        {MultiplierText(2.5), "x2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // Rounds up, but a whole number stays as it is.
    EXPECT_EQ(CountdownDigit(4.2f), 5);
    EXPECT_EQ(CountdownDigit(5.f), 5);
    EXPECT_EQ(CountdownDigit(0.f), 0);
}

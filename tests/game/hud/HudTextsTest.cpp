#include <gtest/gtest.h>

#include <vector>

#include "game/hud/HudTexts.h"

using namespace Cragwatch::UI;

TEST(HudTextsTest, WidgetTextsFromTheirValues) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {WaitingText(2, 5), "<color=#FF0000>2</color>/5"},
        {GoalText(3, 8), "3/8"},
        {DistanceText(12.5f), "12m"},  // halves to even
        {DistanceText(13.6f), "14m"},
        {ClockText(65.9f), "01:05"},
        {ClockText(3600.f), "01:00:00"},
        {ClockText(90061.f), "1d:01h:01m"},
        {ClockText(-2.f), "00:00"},
        {ObjectiveCountText(4), "目标 (x4)   "},
        {MultiplierText(1.02), "x1"},
        {MultiplierText(2.5), "x2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(CountdownDigit(4.2f), 5);
    EXPECT_EQ(CountdownDigit(5.f), 5);
    EXPECT_EQ(CountdownDigit(0.f), 0);
}

TEST(HudTextsTest, WinRewardSlotsAndTheFloorOfAnAd) {
    EXPECT_DOUBLE_EQ(static_cast<double>(WinTotal(100, 6, 10, 1.0)), 160.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(WinTotal(100, 6, 10, 2.0)), 320.0);
    EXPECT_FALSE(ShowsPowerUpRow(1.0));
    EXPECT_TRUE(ShowsPowerUpRow(1.02));
    const std::vector<float> anchors{-100.f, -50.f, 0.f, 50.f, 100.f};
    const std::vector<float> mult{2.f, 3.f, 5.f, 3.f};
    struct Case {
        float x;
        double previous, want;
    };
    const Case cases[] = {{-100.f, 0, 2}, {-50.f, 0, 3}, {-0.1f, 0, 3},  {0.f, 0, 5},
                          {99.f, 0, 3},   {100.f, 5, 5}, {-200.f, 2, 2}, {250.f, 3, 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SlotMultiplier(c.x, anchors, mult, c.previous), c.want) << c.x;
    EXPECT_DOUBLE_EQ(AdMultiplierFloor(mult), 2.0);
    EXPECT_DOUBLE_EQ(AdMultiplierFloor({}), 1.0);
}

TEST(HudTextsTest, OffScreenHintsSitAtTheEdgeTowardsTheTarget) {
    EXPECT_FALSE(HintPoint({0.5f, 0.5f, 3.f}).has_value());  // on screen
    EXPECT_FALSE(HintPoint({1.f, 0.f, 3.f}).has_value());    // the edge counts as on screen
    auto right = HintPoint({2.f, 0.5f, 3.f});
    ASSERT_TRUE(right.has_value());
    EXPECT_NEAR(right->x, 0.9f, 1e-5f);
    EXPECT_NEAR(right->y, 0.5f, 1e-5f);
    // Straight behind: the mirrored side of where it would lie in front.
    auto behind = HintPoint({0.5f, 1.5f, -3.f});
    ASSERT_TRUE(behind.has_value());
    EXPECT_LT(behind->x, 0.5f);
    EXPECT_LT(behind->y, 0.5f);
}

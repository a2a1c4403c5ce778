/*
 * Checks the easing curves at their ends, at hand-worked points and across the unit range, along
 * with the conversion between a curve and its name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/Ease.h"

using namespace Engine;

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndRoundTripsItsName) {
    // Count closes the enum, so a curve added before it is tested here without further changes.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(ToString(e));
        EXPECT_FLOAT_EQ(Evaluate(e, 0.f), 0.f);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.f), 1.f);
        // Times outside 0 to 1 are clamped, even for curves that overshoot in between.
        EXPECT_FLOAT_EQ(Evaluate(e, -0.5f), 0.f);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.5f), 1.f);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(ToString(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    // A failed parse must leave the caller's value alone, so it starts as something other than the
    // default.
    Ease untouched = Ease::OutBack;
    EXPECT_FALSE(ParseEase("Wobbly", untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(Ease, KnownValuesInsideTheCurve) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Each value comes from the curve's formula: InOutQuad at 0.25 is 2 * 0.25² = 0.125, and
    // InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. In and Out forms mirror each other, so at 0.5 a
    // pair adds up to 1, as in 0.234375 + 0.765625 for the bounce.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 1.f - std::cos(3.14159265f / 4.f)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, OvershootingCurvesLeaveTheUnitRangeAndMonotoneOnesDoNot) {
    float maxBack = 0.f, minInBack = 0.f;
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.f;
        maxBack = std::max(maxBack, Evaluate(Ease::OutBack, t));
        minInBack = std::min(minInBack, Evaluate(Ease::InBack, t));
        // Starting at i = 1 keeps the earlier sample at 0 or above; each step of 0.01 must not go
        // down.
        EXPECT_LE(Evaluate(Ease::OutQuad, t - 0.01f), Evaluate(Ease::OutQuad, t));
    }
    // The hundredth steps come close to the real extremes, about 1.1 and -0.1, so both limits
    // leave a margin.
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
}

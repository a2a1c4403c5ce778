/*
 * Checks the math helpers and the seeded random generator. The math tests fix conventions that
 * other code depends on, such as rotation axes, signs of angles and rounding of halves. The random
 * tests compare generators started from the same seed, so they depend on the number and order of
 * draws as well as on the values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"
#include "engine/math/Random.h"

using namespace Engine;

TEST(Math, EulerRoundTripsAndFollowsTheAxisConvention) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
        {{0, 270, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},  // pitch down
    };
    for (const auto& c : cases) {
        Vector3 f = Euler(c.euler) * Vec3::Forward;
        EXPECT_NEAR(glm::distance(f, c.forward), 0.f, 1e-4f);
        Vector3 back = EulerAngles(Euler(c.euler));
        // Compares the rotations and not the angles, because different Euler triples can describe
        // the same rotation, for instance at a pitch of 90.
        EXPECT_NEAR(Angle(Euler(back), Euler(c.euler)), 0.f, 0.05f);
    }
    // Away from that special pitch the angles themselves come back, with 200 staying 200 and not
    // turning into -160.
    Vector3 e = EulerAngles(Euler({10, 200, 30}));
    EXPECT_NEAR(e.x, 10, 1e-2);
    EXPECT_NEAR(e.y, 200, 1e-2);
    EXPECT_NEAR(e.z, 30, 1e-2);
}

TEST(Math, AnglesAndRounding) {
    EXPECT_NEAR(SignedAngle(Vec3::Forward, Vec3::Right, Vec3::Up), 90.f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vec3::Forward, Vec3::Left, Vec3::Up), -90.f, 1e-4f);
    EXPECT_FLOAT_EQ(Repeat360(-90.f), 270.f);
    EXPECT_FLOAT_EQ(Repeat360(720.f), 0.f);
    // Halves go to the nearest even integer, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    // Holds the velocity, which SmoothDamp takes by reference so that it can carry over from one
    // call to the next.
    Vector3 v(0.f);
    Vector3 p = SmoothDamp({0, 0, 0}, {10, 0, 0}, v, 0.3f, 0.016f);
    EXPECT_GT(p.x, 0.f);
    EXPECT_LT(p.x, 10.f);
    Quaternion look = LookRotation(Vec3::Right, Vec3::Up);
    EXPECT_NEAR(glm::distance(look * Vec3::Forward, Vec3::Right), 0.f, 1e-4f);
    Color c;
    ASSERT_TRUE(Color::FromHex("#FE3C3C", c));
    EXPECT_NEAR(c.r, 254 / 255.f, 1e-6);
    // The leading '#' is required.
    EXPECT_FALSE(Color::FromHex("FE3C3C", c));
}

TEST(Random, RangesHonourTheirBoundsAndSeedsRepeat) {
    Random a(42), b(42);
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        int n = a.Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);  // exclusive top
        float f = a.Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 2.f);
        sawLow |= n == 0;
        ASSERT_LE(glm::length(a.InsideUnitSphere()), 1.f + 1e-6f);
        float ang = a.Angle360();
        ASSERT_GE(ang, 0.f);
        ASSERT_LT(ang, 360.f);
    }
    EXPECT_TRUE(sawLow);
    // A fresh generator is needed here: a has already made thousands of draws, while b is still at
    // its start.
    Random c(42);
    EXPECT_EQ(c.NextU32(), b.NextU32());
    // An empty integer range returns its lower end, although the top is otherwise exclusive.
    EXPECT_EQ(a.Range(5, 5), 5);
}

// A seeded match places its spawns and stroll targets with these, so their coordinates come
// from the stream in one order on every compiler: z, then y, then x.
TEST(Random, PointsTakeTheirCoordinatesInAFixedOrder) {
    for (uint64_t seed : {1ull, 2ull, 3ull, 42ull, 977ull}) {
        Random a(seed), b(seed);
        for (int i = 0; i < 50; ++i) {
            Vector3 p = a.InsideUnitSphere();
            Vector3 q;
            // Repeats the expected rejection loop: points outside the unit sphere are thrown away
            // and drawn again. Rejected tries use up draws too, so one try more or less would put
            // b out of step with a for every later point.
            do {
                q.z = b.Range(-1.f, 1.f);
                q.y = b.Range(-1.f, 1.f);
                q.x = b.Range(-1.f, 1.f);
            } while (glm::dot(q, q) > 1.f);
            // Exact equality is intended, since both sides should do the same arithmetic on the
            // same draws.
            ASSERT_EQ(p, q) << "seed " << seed << ", point " << i;
            Vector2 u = a.InsideUnitCircle();
            Vector2 v;
            do {
                v.y = b.Range(-1.f, 1.f);
                v.x = b.Range(-1.f, 1.f);
            } while (glm::dot(v, v) > 1.f);
            ASSERT_EQ(u, v) << "seed " << seed << ", point " << i;
        }
    }
}

TEST(Random, FloatRangesNeverPassTheirEnds) {
    struct Case {
        float min, max, t, expect;
    };
    const Case cases[] = {
        {-82.9911575f, 65.9206696f, 1.f, 65.9206696f},  // min + span * 1 rounds above max
        {-82.9911575f, 65.9206696f, 0.f, -82.9911575f},
        {65.9206696f, -82.9911575f, 1.f, -82.9911575f},  // reversed ends
        {-3.4e38f, 3.4e38f, 0.f, -3.4e38f},              // a span wider than a float
        {-3.4e38f, 3.4e38f, 1.f, 3.4e38f},
        {2.f, 2.f, 0.5f, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " " << c.t);
        // Compared exactly, because the ends must come back as given. The span from -3.4e38 to
        // 3.4e38 is 6.8e38, which overflows a float, so a plain min + span * t would not return
        // them.
        EXPECT_EQ(Random::RangeAt(c.min, c.max, c.t), c.expect);
    }
    // Every unit draw near the top end stays inside.
    for (float t = 1.f; t > 0.999f; t = std::nextafter(t, 0.f)) {
        // The loop visits every float from 1 down to 0.999, roughly 16,800 values, which is where
        // rounding could carry the result past the top.
        const float v = Random::RangeAt(-82.9911575f, 65.9206696f, t);
        ASSERT_LE(v, 65.9206696f);
        ASSERT_GE(v, -82.9911575f);
    }
}

/*
 * Checks the vector, angle, random rotation and colour helpers against values worked out by hand.
 * Range tests go through both overloads of InRange, and angles are converted to a direction and
 * back. The rotation test reseeds the shared generator, so it changes the state that other users
 * of that generator see.
 */
#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "framework/utils/SimpleMath.h"

using namespace Kestrune::Utils;
using Engine::Vector3;

namespace {

TEST(SimpleMath, InRangeIgnoresHeightUnlessAsked) {
    struct Case {
        Vector3 p, c;
        float r;
        bool compareY;
        bool inRange;
        float sqr;
    };
    // The radius is inclusive: 3 * 3 + 4 * 4 = 25 equals 5 * 5 and counts as inside, and a point
    // is within radius 0 of itself.
    const Case cases[] = {
        {{0, 5, 0}, {0, 0, 0}, 1.f, false, true, 0.f},  // one above the other
        {{0, 5, 0}, {0, 0, 0}, 1.f, true, false, 25.f},
        {{3, 7, 4}, {0, 0, 0}, 5.f, false, true, 25.f},  // exactly on the radius
        {{3, 0, 4.01f}, {0, 0, 0}, 5.f, false, false, 9.f + 4.01f * 4.01f},
        {{1, 1, 1}, {1, 1, 1}, 0.f, true, true, 0.f},
    };
    for (const Case& c : cases) {
        // No squared distance is negative, so -1 exposes a call that leaves the output unset, also
        // when the point is out of range.
        float sqr = -1.f;
        EXPECT_EQ(SimpleMath::InRange(c.p, c.c, c.r, c.compareY), c.inRange);
        EXPECT_EQ(SimpleMath::InRange(c.p, c.c, c.r, c.compareY, sqr), c.inRange);
        EXPECT_NEAR(sqr, c.sqr, 1e-4f);
    }
    EXPECT_FLOAT_EQ(SimpleMath::SqrDist({1, 2, 3}, {4, 6, 3}), 25.f);
}

TEST(SimpleMath, DirectionsAndAnglesAreInverse) {
    Vector3 east = SimpleMath::DirectionFromAngle(90.f);
    EXPECT_NEAR(east.x, 1.f, 1e-6f);
    EXPECT_NEAR(east.z, 0.f, 1e-6f);
    // The angles stay clear of 180 and -180, which share one direction and so have no unique way
    // back.
    for (float a : {-170.f, -90.f, -30.f, 0.f, 45.f, 135.f, 179.f}) {
        EXPECT_NEAR(SimpleMath::GlobalAngleFromDir(SimpleMath::DirectionFromAngle(a)), a, 1e-3f);
    }
    // The vertical part does not count.
    EXPECT_NEAR(SimpleMath::GlobalAngleFromDir({1, 50, 1}), 45.f, 1e-4f);
}

TEST(SimpleMath, RandomRotationDrawsFromTheSharedGenerator) {
    Engine::Random::Shared().Seed(11);
    Engine::Quaternion a = SimpleMath::RandomRotation(true);
    Engine::Random::Shared().Seed(11);
    Engine::Quaternion b = SimpleMath::RandomRotation(true);
    EXPECT_NEAR(Engine::Angle(a, b), 0.f, 1e-3f);
    Vector3 up = a * Vector3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.f, 1e-4f);
}

TEST(SimpleMath, DotColorIsAGreyOfTheChannelDotProduct) {
    Engine::Color c = SimpleMath::DotColor({0.5f, 1.f, 0.25f, 0.2f}, {0.5f, 0.5f, 1.f, 0.f});
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 1.f);
    EXPECT_FLOAT_EQ(c.b, 1.f);
    EXPECT_FLOAT_EQ(c.a, 1.f);
    // Only red contributes, 0.2 * 0.5 = 0.1. The alpha product of 1 is not added.
    Engine::Color d = SimpleMath::DotColor({0.2f, 0.f, 0.f, 1.f}, {0.5f, 1.f, 1.f, 1.f});
    EXPECT_FLOAT_EQ(d.g, 0.1f);
}

}  // namespace

// Spawn points on the floor: a point drawn beyond the floor's edge or inside a block comes
// back to the open ground on the way from the spawn centre; copies of a monster sharing a
// start pose stand apart.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/match/launcher/Placement.h"

using Engine::Vector3;

namespace {

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

struct PlacementTest : ::testing::Test {
    Engine::Application app{Engine::ApplicationConfig{0.02f, 8}};
    void SetUp() override {
        // A 20 x 20 floor (its top at height 0) with a 2 x 2 block east of the centre.
        Engine::NavMeshGeometry g;
        g.AddBox({0, -0.5f, 0}, {20, 1, 20});
        g.AddBox({5, 1.5f, 0}, {2, 3, 2});
        Engine::NavMeshBuildSettings s;
        s.tileSize = 32;
        ASSERT_TRUE(Engine::NavigationSystem::Instance().Bake(g, s));
    }
};

TEST_F(PlacementTest, APointOffTheFloorComesBackOnTheWayFromTheCentre) {
    const Vector3 centre{0, 0, 0};
    struct Case {
        const char* what;
        Vector3 drawn;
        bool moved;
    };
    const Case cases[] = {
        {"on the open floor", {-3, 0, 4}, false},
        {"beyond the north edge", {0, 0, 14}, true},
        {"beyond a corner", {-13, 0, -12}, true},
        {"inside the block", {5, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cragwatch::OnFloor(c.drawn), !c.moved);
        Vector3 at = Cragwatch::SettleOnFloor(centre, c.drawn);
        EXPECT_TRUE(Cragwatch::OnFloor(at));
        if (!c.moved) {
            EXPECT_EQ(Flat(at, c.drawn), 0.f);
            continue;
        }
        // On the segment from the centre, short of the drawn point.
        float along = Flat(at, centre), whole = Flat(c.drawn, centre);
        EXPECT_LT(along, whole);
        EXPECT_NEAR(Flat(at, c.drawn), whole - along, 0.05f);
    }
    // Without a floor under the centre there is no way to walk: the point stays as drawn.
    Vector3 far{40, 0, 40};
    EXPECT_EQ(Flat(Cragwatch::SettleOnFloor({30, 0, 30}, far), far), 0.f);
}

TEST(RingOffsetTest, CopiesAroundOnePoseStandTwoBodiesApart) {
    const float radius = 0.5f;
    std::vector<Vector3> at = {Vector3(0.f)};
    for (int k = 1; k < 20; ++k) at.push_back(Cragwatch::RingOffset(k, radius));
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(at[i].y, 0.f);
        for (size_t j = i + 1; j < at.size(); ++j)
            EXPECT_GE(Flat(at[i], at[j]), 4.f * radius - 1e-3f) << i << " and " << j;
    }
    // Close to the pose: the nineteenth copy within nine bodies.
    EXPECT_LE(Flat(at.back(), at.front()), 9.f * 2.f * radius);
}

}  // namespace

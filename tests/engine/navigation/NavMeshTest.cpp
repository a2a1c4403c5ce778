#include "NavFixture.h"
#include "engine/log/Log.h"

using namespace NavTest;

namespace {
struct NavMeshTest : NavFixture {
    void SetUp() override { BuildLevel(); }
};
}  // namespace

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheRadiusOrFails) {
    struct Case {
        const char* name;
        Vector3 point;
        float radius;
        bool found;
    };
    const Case cases[] = {
        {"on the floor", {5, 0, 5}, 1.f, true},
        {"high above, short reach", {5, 5, 5}, 2.f, false},
        {"high above, long reach", {5, 5, 5}, 6.f, true},
        {"outside the map", {50, 0, 50}, 10.f, false},
        {"inside a wall, short reach", {0, 0, -8}, 0.3f, false},
        {"inside a wall, long reach", {0, 0, -8}, 2.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        ASSERT_EQ(Nav().SamplePosition(c.point, hit, c.radius), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_LE(hit.distance, c.radius);
        EXPECT_NEAR(hit.position.y, 0.f, 0.25f);  // on the floor, not on a wall top
        EXPECT_GE(std::abs(hit.position.x), c.point.x == 0.f ? 0.9f : 0.f);  // kept off walls
    }
}

TEST_F(NavMeshTest, AClosedDoorBlocksTheOnlyPathAndAnOpenedOneFreesIt) {
    NavMeshPath path;
    const Vector3 west{-5, 0, 0}, east{5, 0, 0};
    ASSERT_TRUE(Nav().CalculatePath(west, east, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    EXPECT_LT(path.corners.back().x, 0.f);  // ends on the near side of the door

    OpenDoor();
    Frames(1);
    ASSERT_TRUE(Nav().CalculatePath(west, east, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_NEAR(path.Length(), 10.f, 0.3f);
    EXPECT_NEAR(path.corners.back().x, 5.f, 0.1f);

    CloseDoor();
    Frames(1);
    ASSERT_TRUE(Nav().CalculatePath(west, east, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
}

TEST_F(NavMeshTest, PathsGoAroundWalls) {
    OpenDoor();
    Frames(1);
    NavMeshPath path;
    ASSERT_TRUE(Nav().CalculatePath({-5, 0, -10}, {5, 0, -10}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // Through the gap: north to the door and back, about 2 × √(5² + 10²).
    EXPECT_GT(path.Length(), 20.f);
    bool throughGap = false;
    for (auto& c : path.corners) throughGap |= std::abs(c.x) < 1.5f && std::abs(c.z) < 1.6f;
    EXPECT_TRUE(throughGap);
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallEdge) {
    NavMeshHit hit;
    EXPECT_TRUE(Nav().Raycast({-5, 0, -5}, {5, 0, -5}, hit));
    EXPECT_NEAR(hit.position.x, -1.f, 0.25f);  // the wall face less the agent radius
    EXPECT_FALSE(Nav().Raycast({-5, 0, -5}, {-5, 0, 5}, hit));
    EXPECT_NEAR(hit.position.z, 5.f, 1e-3f);
}

TEST_F(NavMeshTest, MovedObstaclesCarveWhereTheyNowAre) {
    OpenDoor();
    auto& crate = S().CreateObject("Crate");
    crate.SetPosition({-6, 0.5f, 0});
    crate.AddComponent<NavMeshObstacle>().SetSize({2, 1, 2});
    Frames(1);
    NavMeshHit hit;
    EXPECT_FALSE(Nav().SamplePosition({-6, 0, 0}, hit, 0.5f));
    crate.SetPosition({-6, 0.5f, 6});
    Frames(1);
    EXPECT_TRUE(Nav().SamplePosition({-6, 0, 0}, hit, 0.5f));
    EXPECT_FALSE(Nav().SamplePosition({-6, 0, 6}, hit, 0.5f));
}

TEST(NavMeshBakeTest, GeometryWithoutWalkableTrianglesGivesNoMeshAndFailingQueries) {
    struct Case {
        const char* name;
        NavMeshGeometry geometry;
        const char* log;
    };
    NavMeshGeometry wall;  // vertical faces only
    wall.AddTriangle({0, 0, 0}, {0, 3, 0}, {0, 3, 5});
    wall.AddTriangle({0, 0, 0}, {0, 3, 5}, {0, 0, 5});
    NavMeshGeometry broken;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    broken.AddTriangle({nan, 0, 0}, {1, 0, 0}, {0, 0, 1});
    broken.indices.insert(broken.indices.end(), {0, 1, 99});
    Case cases[] = {
        {"empty", {}, "no walkable triangle"},
        {"walls only", wall, "no walkable triangle"},
        {"bad vertices", broken, "skipped 2 triangle(s)"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NavMesh mesh;
        EXPECT_FALSE(mesh.Bake(c.geometry, TestSettings()));
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_FALSE(mesh.IsBuilt());
        NavMeshHit hit;
        NavMeshPath path;
        EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, hit, 100.f));
        EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
        EXPECT_EQ(mesh.AddBoxObstacle({0, 0, 0}, {1, 1, 1}, 0.f), 0u);
    }
}

TEST(NavMeshBakeTest, AgentSizeDecidesWhereTheMeshReaches) {
    // A 2-wide corridor between two rooms: open to thin agents, closed to wide ones.
    NavMeshGeometry g;
    g.AddQuad({-10, 0, -5}, {-1, 0, 5});
    g.AddQuad({1, 0, -5}, {10, 0, 5});
    g.AddQuad({-1, 0, -1}, {1, 0, 1});
    g.AddBox({0, 1.5f, 3}, {2, 3, 4});
    g.AddBox({0, 1.5f, -3}, {2, 3, 4});
    struct Case {
        float radius;
        NavMeshPathStatus status;
    };
    const Case cases[] = {{0.3f, NavMeshPathStatus::Complete}, {1.2f, NavMeshPathStatus::Partial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        NavMeshBuildSettings s = TestSettings();
        s.agentRadius = c.radius;
        NavMesh mesh;
        ASSERT_TRUE(mesh.Bake(g, s));
        NavMeshPath path;
        ASSERT_TRUE(mesh.CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
        EXPECT_EQ(path.status, c.status);
    }
}

TEST(NavMeshBakeTest, BlockingGeometryKeepsTheMeshAwayWithoutBeingWalkedOn) {
    // A thick crate in the middle of a room: walkable on top only if it is walkable geometry.
    struct Case {
        bool crateWalkable;
        bool topOnMesh;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crateWalkable);
        NavMeshGeometry g;
        g.AddQuad({-10, 0, -10}, {10, 0, 10});
        g.AddBox({0, 1.5f, 0}, {4, 3, 4}, 0.f, c.crateWalkable);
        NavMesh mesh;
        ASSERT_TRUE(mesh.Bake(g, TestSettings()));
        NavMeshHit hit;
        EXPECT_EQ(mesh.SamplePosition({0, 3, 0}, hit, 0.5f), c.topOnMesh);
        EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, hit, 1.f));  // no floor inside the crate
        NavMeshPath path;
        ASSERT_TRUE(mesh.CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
        EXPECT_GT(path.Length(), 12.2f);  // around the crate, not through it
    }
}

TEST(NavMeshBakeTest, ManyObstaclesAddedAtOnceAllCarve) {
    // Small tiles, so the obstacles touch far more tiles than one update can queue.
    NavMeshGeometry g;
    g.AddQuad({-15, 0, -15}, {15, 0, 15});
    NavMeshBuildSettings s = TestSettings();
    s.tileSize = 8;
    NavMesh mesh;
    ASSERT_TRUE(mesh.Bake(g, s));
    std::vector<Vector3> spots;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 6; ++j) spots.push_back({-13.f + 3.5f * i, 0.5f, -12.f + 4.5f * j});
    for (auto& p : spots) ASSERT_NE(mesh.AddBoxObstacle(p, {0.5f, 0.5f, 0.5f}, 0.f), 0u);
    mesh.Update(1000);
    int uncarved = 0;
    NavMeshHit hit;
    for (auto& p : spots) uncarved += mesh.SamplePosition({p.x, 0, p.z}, hit, 0.3f);
    EXPECT_EQ(uncarved, 0);
}

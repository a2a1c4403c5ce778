// Doors made of parts: the obstacle stands for its children's colliders too, so an opened door
// frees the way; and baking a map again takes its tiles from the bake cache.
#include "NavFixture.h"

namespace NavTest {
namespace {

struct DoorCarvingTest : NavFixture {
    // The level's walls with a door of two panels under one obstacle object.
    void BuildPanelledDoor(bool carveColliders) {
        Solid("Floor", {0, -0.5f, 0}, {30, 1, 30});
        Solid("WallSouth", {0, 1.5f, -8.25f}, {1, 3, 13.5f});
        Solid("WallNorth", {0, 1.5f, 8.25f}, {1, 3, 13.5f});
        door = &S().CreateObject("Door");
        door->SetPosition({0, 1.5f, 0});
        for (float z : {-0.75f, 0.75f}) {
            auto& panel = door->CreateChild("Panel");
            panel.SetLocalPosition({0, 0, z});
            panel.AddComponent<BoxCollider>().SetSize({1, 3, 1.5f});
        }
        auto& obstacle = door->AddComponent<NavMeshObstacle>();
        obstacle.SetCarveColliders(carveColliders);
        if (!carveColliders) obstacle.SetSize({1, 3, 3});
        ASSERT_TRUE(Nav().BakeScene(S(), TestSettings()));
        Frames(1);
    }
    NavMeshPathStatus Walk() {
        NavMeshPath path;
        EXPECT_TRUE(Nav().CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
        return path.status;
    }
};

// Either way of carving: the obstacle's own box, or the colliders of its parts.
struct DoorOfParts : DoorCarvingTest, ::testing::WithParamInterface<bool> {};

TEST_P(DoorOfParts, BlocksWhileClosedAndFreesTheWayWhenOpened) {
    BuildPanelledDoor(GetParam());
    EXPECT_EQ(Walk(), NavMeshPathStatus::Partial);
    OpenDoor();
    Frames(1);
    EXPECT_EQ(Walk(), NavMeshPathStatus::Complete) << "the panels were baked as a wall";
    CloseDoor();
    Frames(1);
    EXPECT_EQ(Walk(), NavMeshPathStatus::Partial);
}
INSTANTIATE_TEST_SUITE_P(Carving, DoorOfParts, ::testing::Values(true, false));

TEST_F(DoorCarvingTest, CarvingCollidersCoversEachPanelWhereItSits) {
    BuildPanelledDoor(true);
    std::vector<NavMeshObstacle::CarveBox> boxes;
    door->GetComponent<NavMeshObstacle>()->CarveBoxes(boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].center.z, -0.75f, 1e-5f);
    EXPECT_NEAR(boxes[1].center.z, 0.75f, 1e-5f);
    EXPECT_NEAR(boxes[0].halfExtents.z, 0.75f, 1e-5f);
    // A panel taken away is no longer carved; the other stays where it is.
    door->Children()[1]->SetActive(false);
    door->GetComponent<NavMeshObstacle>()->CarveBoxes(boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].center.z, -0.75f, 1e-5f);
    door->GetComponent<NavMeshObstacle>()->SetCarving(false);
    door->GetComponent<NavMeshObstacle>()->CarveBoxes(boxes);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DoorCarvingTest, BakingTheSameMapAgainUsesTheCachedTiles) {
    NavMesh::ClearBakeCache();
    BuildLevel();
    EXPECT_FALSE(Nav().Mesh().LastBakeWasCached());
    const int polygons = Nav().Mesh().PolygonCount();
    OpenDoor();
    Frames(1);
    NavMeshPath first;
    ASSERT_TRUE(Nav().CalculatePath({-5, 0, 3}, {5, 0, -3}, first));

    struct Case {
        const char* what;
        float agentRadius;
        bool cached;
    } cases[] = {{"the same map", 0.5f, true},
                 {"other settings", 0.4f, false},
                 {"those settings again", 0.4f, true}};
    for (const Case& c : cases) {
        NavMeshBuildSettings s = TestSettings();
        s.agentRadius = c.agentRadius;
        ASSERT_TRUE(Nav().BakeScene(S(), s)) << c.what;
        EXPECT_EQ(Nav().Mesh().LastBakeWasCached(), c.cached) << c.what;
    }
    EXPECT_EQ(NavMesh::BakeCacheSize(), 2u);
    ASSERT_TRUE(Nav().BakeScene(S(), TestSettings()));
    ASSERT_TRUE(Nav().Mesh().LastBakeWasCached());
    EXPECT_EQ(Nav().Mesh().PolygonCount(), polygons);
    Frames(1);
    NavMeshPath again;
    ASSERT_TRUE(Nav().CalculatePath({-5, 0, 3}, {5, 0, -3}, again));
    EXPECT_EQ(again.status, NavMeshPathStatus::Complete);
    EXPECT_NEAR(again.Length(), first.Length(), 1e-4f);
}

}  // namespace
}  // namespace NavTest

#include "PhysicsFixture.h"
#include "engine/log/Log.h"

using namespace PhysicsTest;

namespace {
// Along +Z from the origin: a trigger at 3, a low wall at 5, a high wall at 8.
struct QueryTest : PhysicsFixture {
    int lowWall = -1, highWall = -1;
    void SetUp() override {
        PhysicsFixture::SetUp();
        lowWall = Layers::Register("LowWall");
        highWall = Layers::Register("HighWall");
        Box("Trigger", {0, 0, 3}, {2, 2, 1}, Layers::Default, true);
        Box("Low", {0, 0, 5}, {2, 2, 1}, lowWall);
        Box("High", {0, 0, 8}, {2, 2, 1}, highWall);
    }
};
}  // namespace

TEST_F(QueryTest, RaycastHonoursMaskDistanceAndTriggers) {
    struct Case {
        const char* name;
        LayerMask mask;
        float maxDistance;
        QueryTriggerInteraction triggers;
        const char* expected;  // nullptr: miss
        float distance;
    };
    const LayerMask all = LayerMask::Everything();
    const LayerMask walls = LayerMask::GetMask({"LowWall", "HighWall"});
    const LayerMask high = LayerMask::GetMask({"HighWall"});
    const Case cases[] = {
        {"triggers count", all, 100.f, QueryTriggerInteraction::Collide, "Trigger", 2.5f},
        {"global setting counts triggers", all, 100.f, QueryTriggerInteraction::UseGlobal,
         "Trigger", 2.5f},
        {"triggers ignored", all, 100.f, QueryTriggerInteraction::Ignore, "Low", 4.5f},
        {"walls only", walls, 100.f, QueryTriggerInteraction::Collide, "Low", 4.5f},
        {"high walls only", high, 100.f, QueryTriggerInteraction::Collide, "High", 7.5f},
        {"too short", walls, 4.f, QueryTriggerInteraction::Collide, nullptr, 0.f},
        {"nothing", LayerMask::Nothing(), 100.f, QueryTriggerInteraction::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool got = W().Raycast({0, 0, 0}, {0, 0, 1}, &hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.object->Name(), c.expected);
        EXPECT_EQ(hit.collider, hit.object->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    }
}

TEST_F(QueryTest, GlobalTriggerSettingAppliesToUseGlobal) {
    W().SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(W().Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_EQ(hit.object->Name(), "Low");
}

TEST_F(QueryTest, RaycastAllReportsEveryHitNearestFirst) {
    std::vector<RaycastHit> hits;
    ASSERT_EQ(W().RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 100.f, LayerMask::Everything(),
                             QueryTriggerInteraction::Collide),
              3);
    EXPECT_EQ(hits[0].object->Name(), "Trigger");
    EXPECT_EQ(hits[1].object->Name(), "Low");
    EXPECT_EQ(hits[2].object->Name(), "High");
    EXPECT_NEAR(hits[2].distance, 7.5f, 1e-3f);
    EXPECT_EQ(W().RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 6.f, LayerMask::Everything(),
                             QueryTriggerInteraction::Ignore),
              1);
}

TEST_F(QueryTest, SphereCastCatchesWhatAThinRayPassesBy) {
    // 1.3 to the side: a ray misses the 2-wide walls, a sphere of radius 0.5 touches them.
    const Vector3 origin{1.3f, 0, 0};
    const LayerMask walls = LayerMask::GetMask({"LowWall", "HighWall"});
    EXPECT_FALSE(W().Raycast(origin, {0, 0, 1}, nullptr, 100.f, walls));
    RaycastHit hit;
    ASSERT_TRUE(W().SphereCast(origin, 0.5f, {0, 0, 1}, &hit, 100.f, walls));
    EXPECT_EQ(hit.object->Name(), "Low");
    EXPECT_GT(hit.distance, 4.f);
    EXPECT_LT(hit.distance, 4.5f);
    // A short sweep that stops before the wall hits nothing (the escape test's "free way").
    EXPECT_FALSE(W().SphereCast(origin, 0.5f, {0, 0, 1}, &hit, 3.f, walls));
}

TEST_F(QueryTest, OverlapSphereListsTouchingCollidersInOrder) {
    std::vector<Collider*> found;
    ASSERT_EQ(W().OverlapSphere({0, 0, 4}, 1.2f, found, LayerMask::Everything(),
                                QueryTriggerInteraction::Collide),
              2);
    EXPECT_EQ(found[0]->Owner().Name(), "Trigger");
    EXPECT_EQ(found[1]->Owner().Name(), "Low");
    EXPECT_EQ(W().OverlapSphere({0, 0, 4}, 1.2f, found, LayerMask::Everything(),
                                QueryTriggerInteraction::Ignore),
              1);
    EXPECT_EQ(W().OverlapSphere({0, 0, 20}, 1.f, found), 0);
}

TEST_F(QueryTest, QueriesSeeObjectsMovedSinceTheLastStep) {
    S().Find("Trigger")->SetPosition({0, 0, -10});
    RaycastHit hit;
    Step();
    ASSERT_TRUE(W().Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_EQ(hit.object->Name(), "Low");
    S().Find("Low")->SetPosition({0, 0, 2});
    W().MarkStale();
    ASSERT_TRUE(W().Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(QueryTest, DisabledCollidersAreNotHit) {
    S().Find("Trigger")->GetComponent<Collider>()->SetEnabled(false);
    S().Find("Low")->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(W().Raycast({0, 0, 0}, {0, 0, 1}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_EQ(hit.object->Name(), "High");
}

TEST_F(QueryTest, UnusableQueriesWarnAndMiss) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RaycastHit hit;
    EXPECT_FALSE(W().Raycast({nan, 0, 0}, {0, 0, 1}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_FALSE(W().Raycast({0, 0, 0}, {0, 0, 0}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_FALSE(W().SphereCast({0, 0, 0}, nan, {0, 0, 1}, &hit, 100.f, LayerMask::Everything()));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    // An endless ray is fine and still finds the nearest wall.
    EXPECT_TRUE(W().Raycast({0, 0, 0}, {0, 0, 1}, &hit));
}

TEST(LayerMaskTest, MasksAreBuiltFromRegisteredNames) {
    Layers::Reset();
    LogCapture log;
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ragdoll"), 1);
    int wall = Layers::Register("Wall");
    EXPECT_EQ(Layers::Register("Wall"), wall);
    EXPECT_EQ(Layers::LayerToName(wall), "Wall");
    EXPECT_EQ(LayerMask::GetMask({"Default", "Wall"}).value, 1u | (1u << wall));
    EXPECT_EQ(LayerMask::GetMask({"Nope"}).value, 0u);
    EXPECT_TRUE(log.Contains("Nope"));
    Layers::SetCollision(wall, 0, false);
    EXPECT_FALSE(Layers::Collide(0, wall));
    EXPECT_TRUE(Layers::Collide(wall, wall));
    Layers::Reset();
    EXPECT_EQ(Layers::NameToLayer("Wall"), -1);
}

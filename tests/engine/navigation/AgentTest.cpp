/*
 * Walks navigation agents through the level that the fixture builds and checks where they end up.
 * A destination is accepted first, the path is planned in the next frame, and the following frames
 * move the owning object. Frames last 0.02 s, so the frame counts below stand for set distances
 * and turns. The tests also cover a door that blocks the way, agents that are switched off or
 * badly placed, repeatable walks, and physics queries made after the agents have moved.
 */
#include "NavFixture.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

using namespace NavTest;

namespace {
// Builds the level anew for each test; the door is closed until a test opens it.
struct AgentTest : NavFixture {
    void SetUp() override { BuildLevel(); }
};
}  // namespace

TEST_F(AgentTest, AnAgentWalksAroundTheWallThroughTheOpenDoor) {
    OpenDoor();
    NavigationAgent& a = Agent("Runner", {-5, 0, -10});
    a.SetAngularSpeed(720.f);
    ASSERT_TRUE(a.SetDestination({5, 0, -10}));
    // Planning waits for the next frame. Until then the agent must not count as having arrived,
    // although it has no path yet.
    EXPECT_TRUE(a.PathPending());
    EXPECT_FALSE(Reached(a));
    Frames(1);
    EXPECT_FALSE(a.PathPending());
    // The straight line is 10 m, but the way through the gap near z = 0 is about 22 m, so more
    // than 15 shows that the path goes round the wall.
    EXPECT_GT(a.RemainingDistance(), 15.f);
    bool crossedAtGap = true;
    float lastX = a.Owner().Position().x;
    // Wrapped in a lambda so that the loop can return early on arrival and still fail the test
    // after 1500 frames, or 30 seconds.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 1500; ++i) {
            Frames(1);
            Vector3 p = a.Owner().Position();
            // A change in the sign of x means that the agent passed the wall's line in this frame,
            // which is allowed only near the gap.
            if ((lastX < 0.f) != (p.x < 0.f)) crossedAtGap &= std::abs(p.z) < 1.5f;
            lastX = p.x;
            if (Reached(a)) return true;
        }
        return false;
    }());
    EXPECT_TRUE(crossedAtGap);
    EXPECT_NEAR(a.Owner().Position().x, 5.f, 0.15f);
    EXPECT_NEAR(a.Owner().Position().z, -10.f, 0.15f);
}

TEST_F(AgentTest, AClosedDoorHoldsAnAgentBackUntilItOpens) {
    NavigationAgent& a = Agent("Runner", {-5, 0, 0});
    a.SetAcceleration(50.f);
    // The order is accepted even though the closed door bars the way.
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    EXPECT_FALSE(RunUntilReached(a, 200));
    EXPECT_LT(a.Owner().Position().x, -0.5f);
    OpenDoor();
    // The destination is not set again: opening the door is enough for the agent to carry on.
    EXPECT_TRUE(RunUntilReached(a, 400));
    EXPECT_NEAR(a.Owner().Position().x, 5.f, 0.15f);
}

TEST_F(AgentTest, SpeedStoppingDistanceAndRotationShapeTheWalk) {
    NavigationAgent& a = Agent("Runner", {-10, 0, -10});
    a.SetSpeed(2.f);
    // Large enough to reach full speed almost at once, so the distance walked is simply speed
    // times time.
    a.SetAcceleration(999.f);
    a.SetStoppingDistance(3.f);
    a.SetAngularSpeed(90.f);
    ASSERT_TRUE(a.SetDestination({-10, 0, 0}));
    Frames(51);  // one frame to plan, then one second
    float walked = a.Owner().Position().z + 10.f;
    EXPECT_NEAR(walked, 2.f, 0.1f);
    EXPECT_NEAR(glm::length(a.Velocity()), 2.f, 0.05f);
    // Facing +Z: the start facing already, so no turn was needed.
    EXPECT_NEAR(a.Owner().Forward().z, 1.f, 1e-3f);
    EXPECT_TRUE(RunUntilReached(a, 500));
    Frames(20);
    EXPECT_NEAR(a.Owner().Position().z, -3.f, 0.3f);  // held at the stopping distance
    EXPECT_LT(glm::length(a.Velocity()), 0.05f);

    // Turning is limited to the angular speed: a quarter turn takes about a second.
    ASSERT_TRUE(a.SetDestination({0 - 4.f, 0, -3.f}));
    // The new target lies straight along +X, a quarter turn away. One frame plans and ten turn, so
    // 0.2 s at 90 degrees a second gives about 18 degrees.
    Frames(11);
    float turned = Angle(a.Owner().Rotation(), Identity());
    EXPECT_GT(turned, 10.f);
    EXPECT_LT(turned, 25.f);
}

TEST_F(AgentTest, StopWarpAndDirectSteering) {
    NavigationAgent& a = Agent("Runner", {-10, 0, -10});
    a.SetAcceleration(999.f);
    ASSERT_TRUE(a.SetDestination({-10, 0, 10}));
    Frames(20);
    a.SetStopped(true);
    Vector3 held = a.Owner().Position();
    Frames(20);
    EXPECT_LT(glm::distance(held, a.Owner().Position()), 0.01f);
    // Stopping only pauses the walk; the path is kept and taken up again when the stop is lifted.
    EXPECT_TRUE(a.HasPath());
    a.SetStopped(false);
    Frames(5);
    EXPECT_GT(glm::distance(held, a.Owner().Position()), 0.1f);

    ASSERT_TRUE(a.Warp({-8, 0, 8}));
    EXPECT_FALSE(a.HasPath());
    EXPECT_NEAR(a.Owner().Position().x, -8.f, 0.01f);
    EXPECT_NEAR(a.Owner().Position().z, 8.f, 0.01f);
    EXPECT_FLOAT_EQ(a.RemainingDistance(), 0.f);
    // Warping dropped the path, and an agent without one counts as having arrived.
    EXPECT_TRUE(Reached(a));

    a.SetUpdateRotation(false);
    // Steers without a path: 2 m/s over 50 frames is 2 m, from z = 8 to 6. Rotation updates are
    // off, so moving backwards does not turn the agent.
    a.SetVelocity({0, 0, -2});
    Frames(50);
    EXPECT_NEAR(a.Owner().Position().z, 6.f, 0.1f);
    EXPECT_NEAR(Angle(a.Owner().Rotation(), Identity()), 0.f, 1e-3f);
    a.ResetPath();
    a.SetVelocity({0, 0, 0});
    held = a.Owner().Position();
    Frames(10);
    EXPECT_LT(glm::distance(held, a.Owner().Position()), 0.01f);

    // Placing the object elsewhere teleports the agent with it.
    a.Owner().SetPosition({-12, 0, -12});
    Frames(1);
    EXPECT_NEAR(a.Owner().Position().x, -12.f, 0.01f);
    EXPECT_TRUE(a.IsOnNavMesh());
}

TEST_F(AgentTest, DisabledAgentsStandStillAndRejoinWhereTheyAre) {
    NavigationAgent& a = Agent("Runner", {-10, 0, -10});
    ASSERT_TRUE(a.SetDestination({-10, 0, 10}));
    Frames(5);
    // While disabled, the agent leaves its object alone, so other code may move it freely.
    a.SetEnabled(false);
    a.Owner().SetPosition({-6, 0, -6});  // a jump tween carries it while off
    Frames(10);
    EXPECT_NEAR(a.Owner().Position().x, -6.f, 1e-4f);
    a.SetEnabled(true);
    EXPECT_TRUE(a.IsOnNavMesh());
    // Disabling discards the path. The old destination is not resumed, and the agent stays where
    // it rejoined.
    EXPECT_FALSE(a.HasPath());
    Frames(1);
    EXPECT_NEAR(a.Owner().Position().z, -6.f, 0.01f);
}

TEST_F(AgentTest, BadPlacementsAndDestinationsAreToldAndLeaveTheAgentStanding) {
    LogCapture log;
    NavigationAgent& lost = Agent("Lost", {50, 0, 50});
    EXPECT_FALSE(lost.IsOnNavMesh());
    EXPECT_TRUE(log.Contains("NavigationAgent on 'Lost' is not on the navigation mesh"));
    EXPECT_FALSE(lost.SetDestination({5, 0, 5}));
    Frames(5);
    // Compared exactly: an agent off the mesh must not be moved at all, not even pulled towards
    // the nearest ground.
    EXPECT_EQ(lost.Owner().Position(), Vector3(50, 0, 50));
    EXPECT_FALSE(lost.PathPending());

    NavigationAgent& a = Agent("Runner", {-10, 0, -10});
    // Clears the earlier warnings so that the next search can match only the new one.
    log.Clear();
    EXPECT_FALSE(a.SetDestination({-10, 0, 60}));
    EXPECT_TRUE(log.Contains("is off the navigation mesh"));
    EXPECT_FALSE(a.HasPath());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a.SetDestination({nan, 0, 0}));
    // A refused warp returns false and leaves the agent in place, which the position checks below
    // confirm.
    EXPECT_FALSE(a.Warp({60, 0, 0}));
    EXPECT_FALSE(a.Warp({nan, 0, 0}));
    Frames(5);
    EXPECT_NEAR(a.Owner().Position().x, -10.f, 0.01f);
    EXPECT_NEAR(a.Owner().Position().z, -10.f, 0.01f);
    EXPECT_TRUE(Reached(a));

    log.Clear();
    NavigationAgent& broken = Agent("Broken", {nan, 0, 0});
    EXPECT_FALSE(broken.IsOnNavMesh());
    EXPECT_TRUE(log.Contains("'Broken' has a position that is not a number"));
    auto& crate = S().CreateObject("Crate");
    crate.SetPosition({nan, 0, 0});
    auto& obstacle = crate.AddComponent<NavMeshObstacle>();
    Frames(5);
    EXPECT_FALSE(obstacle.IsCarved());
    // One warning is for the agent and one for the obstacle, even after five frames with the bad
    // position.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);  // each told once, not every frame
    crate.SetPosition({-10, 0.5f, 5});
    Frames(1);
    EXPECT_TRUE(obstacle.IsCarved());  // placed once its pose is usable
}

TEST_F(AgentTest, TheSameOrdersGiveTheSameWalks) {
    auto run = [this] {
        std::vector<NavigationAgent*> agents;
        const Vector3 starts[] = {{-10, 0, -10}, {-9, 0, -10}, {-10, 0, -9}};
        // Agents are created and ordered in the same sequence in both runs, since they affect each
        // other as they pass.
        for (auto& s : starts) {
            agents.push_back(&Agent("Runner", s));
            agents.back()->SetDestination({-10, 0, 10});  // they have to get past each other
        }
        Frames(150);
        std::vector<Vector3> out;
        for (auto* a : agents) {
            out.push_back(a->Owner().Position());
            Destroy(a->Owner());
        }
        // Gives the removal a frame to take effect, so that the first group does not stand in the
        // way of the second.
        Frames(1);
        return out;
    };
    auto first = run();
    auto second = run();
    for (size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, because even a tiny difference would show that the walks are not
        // repeatable.
        EXPECT_EQ(first[i], second[i]) << i;
        EXPECT_GT(first[i].z, -6.f) << i;  // they did walk
    }
}

TEST_F(AgentTest, PhysicsQueriesLaterInTheFrameSeeWhereAgentsWalkedTo) {
    NavigationAgent& a = Agent("Runner", {-10, 0, -10});
    a.Owner().AddComponent<SphereCollider>().SetRadius(0.5f);
    a.SetAcceleration(999.f);
    ASSERT_TRUE(a.SetDestination({-10, 0, 10}));
    float agentZ = 0.f, hitZ = 0.f;
    // A query before the agents move (a routine's) must not leave later ones stale.
    app.AddPhaseCallback(FramePhase::Routines, [&] {
        // The result is ignored. The call is here only to make physics read the objects' positions
        // before the agents move.
        PhysicsWorld::Instance().Raycast({0, 10, 0}, {0, -1, 0}, nullptr, 1.f,
                                         LayerMask::Everything());
    });
    app.AddPhaseCallback(FramePhase::LateUpdate, [&] {
        agentZ = a.Owner().Position().z;
        RaycastHit hit;
        // From behind, 0.3 above its centre: the sphere's surface is 0.4 before the centre
        // where the agent stands after this frame's navigation step.
        Vector3 from = a.Owner().Position() + Vector3(0, 0.3f, -5);
        // With a radius of 0.5 and the ray 0.3 off centre, the surface lies sqrt(0.25 - 0.09) =
        // 0.4 in front of the centre, so adding 0.4 gives the centre's z. Hitting another object
        // stores -100, which cannot match.
        if (PhysicsWorld::Instance().Raycast(from, {0, 0, 1}, &hit, 10.f, LayerMask::Everything()))
            hitZ = hit.object == &a.Owner() ? hit.point.z + 0.4f : -100.f;
    });
    Frames(30);
    EXPECT_GT(agentZ, -9.f);
    // Covering more than 1 m in 30 frames means over 0.03 m a frame on average, so a position one
    // frame old would miss this tolerance clearly.
    EXPECT_NEAR(hitZ, agentZ, 1e-3f);
}

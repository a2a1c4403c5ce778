/*
 * Checks Purple's catch zone, its jumps between manholes and its repeated attacks, then the routes
 * Orange patrols and how it breaks off and resumes them. Small patrol graphs are built in code. A
 * route is created on its graph's OrangeRoute, which keeps the current path until it is cleared or
 * walked to its end, so test and monster see the same one. Some tests ask the route or the monster
 * directly without running frames, while others let time pass and watch the state machine.
 */
#include "MonstersFixture.h"

using namespace MonstersTest;

namespace {

struct PurpleOrangeTest : MonstersFixture {
    // The zone is a child of Purple and reaches 3 to either side in x and 2 in z, so it moves
    // along with every jump. It is attached after MakeHunter has initialised the monster but
    // before the first frame.
    Purple& MakePurple(Vector3 at) {
        auto& p = MakeHunter<Purple>("Purple", at);
        auto& zone = p.Owner().CreateChild("Zone");
        auto& area = zone.AddComponent<RectArea>();
        area.min = {-3, 0, -2};
        area.max = {3, 0, 2};
        p.rectArea.Reset(&area);
        return p;
    }
    // Patrol points at `at`, linked as `links` (pairs of indices, authored on the first).
    OrangePath& MakeGraph(const std::vector<Vector3>& at,
                          const std::vector<std::pair<int, int>>& links) {
        // The points are children of the route object, so destroying that object removes the whole
        // graph. path.points keeps the order of the positions given, which lets the indices in the
        // links and in a case's start refer to the same points.
        auto& root = S().CreateObject("Route");
        auto& path = root.AddComponent<OrangePath>();
        std::vector<OrangePoint*> pts;
        for (const Vector3& p : at) {
            auto& o = root.CreateChild("P");
            o.SetPosition(p);
            pts.push_back(&o.AddComponent<OrangePoint>());
            path.points.emplace_back(pts.back());
        }
        for (auto [a, b] : links)
            pts[static_cast<size_t>(a)]->points.emplace_back(pts[static_cast<size_t>(b)]);
        return path;
    }
};

}  // namespace

TEST_F(PurpleOrangeTest, PurpleCatchesOnlyStrictlyInsideItsZoneAndTheNearestThere) {
    auto& purple = MakePurple({10, 0, 10});
    purple.SetEnabled(false);  // asked directly; it must not attack while the cases are set up
    struct Case {
        const char* name;
        std::vector<Vector3> at;  // offsets from Purple
        std::vector<bool> hidden;
        int caught;  // index, -1: none
    };
    // Being exactly on the border counts as outside, and height does not matter. At equal distance
    // the later runner is taken, the opposite of the route start further down, where the earlier
    // point wins.
    const Case cases[] = {
        {"on the x edge", {{3, 0, 0}}, {}, -1},
        {"just inside x", {{2.99f, 0, 0}}, {}, 0},
        {"on the z edge", {{0, 0, -2}}, {}, -1},
        {"high above, inside", {{1, 5, 1}}, {}, 0},
        {"outside", {{0, 0, 4}}, {}, -1},
        {"hidden in a box", {{1, 0, 0}}, {true}, -1},
        {"the nearest of two", {{2, 0, 0}, {0.5f, 0, 0}}, {}, 1},
        {"equal distance: the later one", {{1, 0, 0}, {-1, 0, 0}}, {}, 1},
        {"nearest hidden, the other taken", {{2, 0, 0}, {0.5f, 0, 0}}, {false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Runner*> rs;
        for (size_t i = 0; i < c.at.size(); ++i) {
            rs.push_back(&Prey("R" + std::to_string(i), Vector3(10, 0, 10) + c.at[i]));
            // Set once more on the object itself, because the cases depend on exact offsets such
            // as 2.99 against the border at 3.
            rs.back()->Owner().SetPosition(Vector3(10, 0, 10) + c.at[i]);
            // The hidden list may be shorter than the list of positions. The size check comes
            // first, so a missing entry reads as "not hidden" and is never accessed.
            rs.back()->IsHideInBox = i < c.hidden.size() && c.hidden[i];
        }
        Character* got = purple.GetNearestEnemyCanSee();
        // Stays at -1 when nobody is caught, since a null result matches none of the runners.
        int index = -1;
        for (size_t i = 0; i < rs.size(); ++i)
            if (rs[i] == got) index = static_cast<int>(i);
        EXPECT_EQ(index, c.caught);
        for (Runner* r : rs) {
            r->IsHideInBox = false;
            Destroy(r->Owner());
        }
        Frames(1);
    }
    EXPECT_FALSE(purple.CanBeTargeted());
}

TEST_F(PurpleOrangeTest, PurpleJumpsBetweenManholesOnlyOnceItHasThemAndAfterAKill) {
    // Purple starts without manholes, so it must still be at the origin after a time in which it
    // would otherwise have jumped.
    auto& purple = MakePurple({0, 0, 0});
    Seconds(11.f);  // past any jump timer
    EXPECT_EQ(purple.Position(), Vector3(0.f));
    auto& a = S().CreateObject("HoleA");
    a.SetPosition({12, 0, 0});
    auto& b = S().CreateObject("HoleB");
    b.SetPosition({-12, 0, 5});
    purple.SetPurpleManholes({&a, &b});
    // Neither hole is at the origin where Purple starts, so this is false until the first jump. It
    // accepts either hole and does not tell which one was chosen.
    auto onHole = [&] {
        return purple.Position() == a.Position() || purple.Position() == b.Position();
    };
    Seconds(10.5f);
    EXPECT_TRUE(onHole());

    // A runner steps into the zone: caught, dragged, thrown without a ragdoll, then a jump.
    Vector3 hole = purple.Position();
    // Made 20 away, well outside the zone, and then moved to 1 from the hole, inside the limit of
    // 3. Purple needs no chase: the next frame is enough for the catch.
    Runner& r = Prey("Player", hole + Vector3(20, 0, 0));
    r.Wrap(hole + Vector3(1, 0, 0));
    Frames(1);
    ASSERT_TRUE(InState<PurpleAttackState>(purple));
    EXPECT_TRUE(r.BeingAttacked);
    EXPECT_EQ(killCamCount.n, 1);
    // Runs until the attack is over, at most 200 frames. The drag clip is required in each frame
    // in which the runner is held.
    for (int i = 0; i < 200 && !InState<PurpleIdleState>(purple); ++i) {
        Frames(1);
        if (purple.IsGrapedEnemy && purple.currentAttackingEnemy) {
            EXPECT_EQ(r.animator->CurrentStateName(0), r.dragAnim);
        }
    }
    EXPECT_TRUE(InState<PurpleIdleState>(purple));
    EXPECT_EQ(r.Owner().Parent(), nullptr);
    EXPECT_TRUE(onHole());
    EXPECT_EQ(bloodLog.values, (std::vector<int>{2, 2, 2}));  // every blow, no grab splash
}

TEST_F(PurpleOrangeTest, RoutesStartAtTheNearestPointAndNeverRevisit) {
    struct Case {
        const char* name;
        std::vector<Vector3> at;
        std::vector<std::pair<int, int>> links;
        Vector3 from;
        int start;
        size_t minLength, maxLength;
    };
    // The lengths follow from never visiting a point twice. In the star the route goes from the
    // hub to one tip and ends there, because the only way on leads back through the hub: 2 points
    // out of 4. In the triangle either direction still reaches all 3.
    const Case cases[] = {
        {"a chain walked from its end",
         {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
         {{0, 1}, {1, 2}},
         {-1, 0, 0},
         0,
         3,
         3},
        {"a link authored on one side is two-way",
         {{0, 0, 0}, {5, 0, 0}},
         {{1, 0}},
         {0, 0, 1},
         0,
         2,
         2},
        {"equal distance: the earlier point", {{-5, 0, 0}, {5, 0, 0}}, {}, {0, 0, 0}, 0, 1, 1},
        {"an unlinked start: one point", {{0, 0, 0}, {5, 0, 0}}, {}, {6, 0, 0}, 1, 1, 1},
        {"a triangle",
         {{0, 0, 0}, {5, 0, 0}, {0, 0, 5}},
         {{0, 1}, {1, 2}, {2, 0}},
         {0, 0, 0},
         0,
         3,
         3},
        {"a star from its hub",
         {{0, 0, 0}, {5, 0, 0}, {-5, 0, 0}, {0, 0, 5}},
         {{0, 1}, {0, 2}, {0, 3}},
         {0, 0, 0},
         0,
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrangePath& graph = MakeGraph(c.at, c.links);
        OrangeRoute& route = OrangeRoute::Of(graph);
        // The way on from a point with several links is drawn at random. The limits have to hold
        // for any choice, so several seeds are tried on the same graph.
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            Random rnd;
            rnd.Seed(seed);
            std::vector<Vector3> p = route.CreatePath(c.from, rnd);
            ASSERT_FALSE(p.empty());
            EXPECT_EQ(p.front(), c.at[static_cast<size_t>(c.start)]);
            EXPECT_GE(p.size(), c.minLength);
            EXPECT_LE(p.size(), c.maxLength);
            // Compares every pair. The positions within a case are all different, so two equal
            // ones would mean a point visited twice.
            for (size_t i = 0; i < p.size(); ++i)
                for (size_t j = i + 1; j < p.size(); ++j) EXPECT_NE(p[i], p[j]);
            // The route object must keep what it has just returned, and each new seed replaces the
            // path from the one before.
            ASSERT_TRUE(route.GetPath());
            EXPECT_EQ(*route.GetPath(), p);
        }
        Destroy(graph.Owner());
        Frames(1);
    }
    // No points: no route and nothing drawn, and Orange stands instead of failing.
    OrangePath& empty = MakeGraph({}, {});
    EXPECT_TRUE(OrangeRoute::Of(empty).CreatePath({0, 0, 0}).empty());
    EXPECT_FALSE(OrangeRoute::Of(empty).GetPath());
    auto& orange = MakeHunter<Orange>("Orange", {0, 0, 0});
    orange.SetOrangePath(&empty);
    // Longer than the idle time of 5 s, so Orange has had the chance to set out on a route that
    // has no points.
    Seconds(6.f);
    EXPECT_TRUE(InState<OrangeIdleState>(orange) || InState<OrangeWanderingState>(orange));
}

TEST_F(PurpleOrangeTest, RouteSegmentsLieAlongTheirLegsWithSeamlessDashes) {
    // A flat segment with its renderer on a child, as authored.
    ObjectTemplate segment(
        "segment", [](SceneObject& o) { o.CreateChild("Strip").AddComponent<MeshRenderer>(); });
    OrangePath& graph = MakeGraph({{0, 0, 0}, {2.5f, 0, 0}, {2.5f, 0, 1.25f}}, {{0, 1}, {1, 2}});
    graph.segmentPrefab = &segment;
    OrangeRoute& route = OrangeRoute::Of(graph);
    std::vector<Vector3> p = route.CreatePath({0, 0, 0});
    ASSERT_EQ(p.size(), 3u);
    ASSERT_TRUE(route.drawPath);
    ASSERT_EQ(route.drawPath->size(), 2u);
    struct Case {
        Vector3 position, scale, along;
        Vector4 st;
    };
    // Each segment sits at the middle of its leg and is stretched along x to the leg's length:
    // from x = 0 to 2.5 gives centre 1.25 and scale 2.5. The first texture value repeats the
    // dashes once per unit of length. The third shifts them by what the earlier legs left over:
    // after 2.5 units the second leg starts at 0.5, so the pattern runs on across the corner.
    const Case cases[] = {
        {{1.25f, 0.6f, 0}, {2.5f, 1, 1}, {1, 0, 0}, {2.5f, 0.9f, 0.f, 0}},
        {{2.5f, 0.6f, 0.625f}, {1.25f, 1, 1}, {0, 0, 1}, {1.25f, 0.9f, 0.5f, 0}},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SceneObject& s = *(*route.drawPath)[i];
        const Case& c = cases[i];
        EXPECT_NEAR(glm::length(s.Position() - c.position), 0.f, 1e-4f);
        EXPECT_NEAR(glm::length(s.LocalScale() - c.scale), 0.f, 1e-4f);
        // Turning the segment's own x axis by its rotation gives the direction it points in, which
        // must be that of the walk.
        EXPECT_NEAR(glm::length(s.Rotation() * Vector3(1, 0, 0) - c.along), 0.f, 1e-4f);
        Vector4 st =
            s.GetComponentInChildren<MeshRenderer>()->PropertyBlock().GetVector("_MainTex_ST");
        EXPECT_NEAR(glm::length(st - c.st), 0.f, 1e-4f);
    }
    // Remembers one drawn segment across the clearing. The check after ClearPath would accept a
    // destroyed segment as well as an inactive one; the checks after the second route demand that
    // this very object is alive and in use again. Its place in the new list may differ, hence the
    // comparison with both entries.
    Ref<SceneObject> first((*route.drawPath)[0].Get());
    route.ClearPath();
    Frames(1);
    EXPECT_FALSE(first && first->ActiveInHierarchy());  // no longer drawn
    EXPECT_FALSE(route.GetPath());
    // The next route draws with the same segments again.
    route.CreatePath({0, 0, 0});
    ASSERT_TRUE(route.drawPath);
    ASSERT_EQ(route.drawPath->size(), 2u);
    EXPECT_TRUE(first && first->ActiveInHierarchy());
    EXPECT_TRUE(first.Get() == (*route.drawPath)[0].Get() ||
                first.Get() == (*route.drawPath)[1].Get());
}

TEST_F(PurpleOrangeTest, OrangeWaitsLongAfterARouteBrieflyAfterAChaseAndResumesItsRoute) {
    OrangePath& graph = MakeGraph({{0, 0, 1}, {6, 0, 1}, {6, 0, 8}}, {{0, 1}, {1, 2}});
    auto& orange = MakeHunter<Orange>("Orange", {0, 0, 0}, 90.f);  // looking along +x
    orange.SetOrangePath(&graph);
    // Both state objects are looked up once and read throughout, as the machine enters the same
    // objects again and again.
    auto* idle = orange.GetStateMachine()->Find<OrangeIdleState>();
    auto* walk = orange.GetStateMachine()->Find<OrangeWanderingState>();
    EXPECT_TRUE(InState<OrangeIdleState>(orange));
    EXPECT_FLOAT_EQ(idle->idleDuration, 5.f);  // no previous state
    // 4.8 s and then 0.4 s more bracket the wait of 5 s: still idle shortly before it ends,
    // walking shortly after.
    Seconds(4.8f);
    EXPECT_TRUE(InState<OrangeIdleState>(orange));
    Seconds(0.4f);
    ASSERT_TRUE(InState<OrangeWanderingState>(orange));
    ASSERT_TRUE(OrangeRoute::Of(graph).GetPath());
    EXPECT_EQ(OrangeRoute::Of(graph).GetPath()->size(), 3u);
    // Waits until Orange has gone past the first point. With curPoint still 0, the later check
    // could not tell a resumed route from a restarted one.
    for (int i = 0; i < 200 && walk->curPoint < 1; ++i) Frames(1);
    ASSERT_EQ(walk->curPoint, 1);

    // A runner in sight: the chase takes over at a very high acceleration, the route stays.
    Runner& r = Prey("Player", {30, 0, 30});
    // 5 straight ahead is within the view radius of 8 but beyond the attack radius of 1.5, so the
    // result is a chase and not an attack.
    r.Wrap(orange.Position() + orange.Owner().Forward() * 5.f);
    Frames(2);
    ASSERT_TRUE(InState<OrangeChaseState>(orange));
    EXPECT_EQ(orange.agent->Acceleration(), 999.f);
    EXPECT_TRUE(OrangeRoute::Of(graph).GetPath());
    // Lost (hidden and gone): Orange runs to where it saw the runner, then idles briefly.
    r.IsHideInBox = true;
    r.Wrap({-15, 0, -15});
    for (int i = 0; i < 300 && InState<OrangeChaseState>(orange); ++i) Frames(1);
    ASSERT_TRUE(InState<OrangeIdleState>(orange)) << StateName(orange);
    // The wait depends on the state Orange comes from: at most 1 s after a chase, about 5 s after
    // a finished route or at the start.
    EXPECT_LE(idle->idleDuration, 1.f);
    EXPECT_EQ(orange.agent->Acceleration(), monsterStat.acceleration);
    for (int i = 0; i < 100 && !InState<OrangeWanderingState>(orange); ++i) Frames(1);
    ASSERT_TRUE(InState<OrangeWanderingState>(orange));
    EXPECT_GE(walk->curPoint, 1);  // resumed, not restarted at the route's first point
    // Walks the rest of the route. Only reaching its end leads back to idle here, as the runner is
    // still hidden in its box.
    for (int i = 0; i < 600 && InState<OrangeWanderingState>(orange); ++i) Frames(1);
    EXPECT_TRUE(InState<OrangeIdleState>(orange));
    EXPECT_FALSE(OrangeRoute::Of(graph).GetPath());  // the route ends with its last point
    EXPECT_GT(idle->idleDuration, 4.5f);
}

// Purple plays no clip between attacks, so its controller still holds the attack clip when
// the next victim comes: the second attack must still grab, beat and throw.
TEST_F(PurpleOrangeTest, PurpleThrowsTheRevivedPlayerAgainOnASecondCatch) {
    auto& purple = MakePurple({0, 0, 0});
    Count<> throws;
    thrown.AddListener(&throws);
    Runner& r = Prey("Player", {20, 0, 0});
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Moves the runner from outside into the zone, and in the second round back to the same
        // spot, so both catches begin alike.
        r.Wrap({1, 0, 0});
        for (int i = 0; i < 300 && !r.BeingAttacked; ++i) Frames(1);
        ASSERT_TRUE(r.BeingAttacked);
        // Waits for the throw event, which comes a second after the throw itself. By then Purple
        // must already be idle and the runner free of the grab slot.
        for (int i = 0; i < 400 && throws.n < round; ++i) Frames(1);
        EXPECT_EQ(throws.n, round);
        EXPECT_EQ(r.Owner().Parent(), nullptr);
        EXPECT_TRUE(InState<PurpleIdleState>(purple));
        // Readies the victim for the next round, whose first loop again waits for BeingAttacked to
        // turn true.
        r.Revive();
        Frames(1);
    }
    // throws is a local, while the event belongs to the fixture and lives longer, so it must be
    // taken off before the test returns.
    thrown.RemoveListener(&throws);
}

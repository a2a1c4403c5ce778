/*
 * Checks how Map turns a mix of enemies into open zones, item areas, manholes and start positions,
 * using a small hand-built scene instead of loaded content. The fixture creates Blue, Green and
 * Orange zones and hands their objects to the Map under test. Tests then call Setup or query the
 * map with a list of monster kinds, and compare the answers and active flags with the fixture's
 * own pointers. Tests that examine random picks pass seeded generators, so a failure can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "game/world/Map.h"
#include "game/world/Tunnel.h"

using namespace Cragwatch;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;

namespace {
// A map with one door, tunnel, cover, area and manhole per zone.
struct MapTest : ::testing::Test {
    TunnelCollection tunnels;  // assets outlive the scene
    Engine::Application app;
    Map* map = nullptr;
    SceneObject* root = nullptr;
    // Plain pointers to objects that the scene owns. mask stays null for a zone built without one,
    // as Blue is here.
    struct Zone {
        SceneObject *door, *tunnel, *mask, *manhole;
        RectArea* area;
    } blue{}, green{}, orange{};

    SceneObject& Child(const char* name) { return root->CreateChild(name); }
    Zone MakeZone(const char* name, bool withMask) {
        Zone z{};
        z.door = &Child((std::string(name) + "Door").c_str());
        z.tunnel = &Child((std::string(name) + "Tunnel").c_str());
        // The collection is assigned in the configuring callback because tunnels are expected to
        // be listed in it straight after SetUp, with no frame run in between.
        z.tunnel->AddConfiguredComponent<Tunnel>([&](Tunnel& t) { t.tunnelCollection = &tunnels; });
        z.mask = withMask ? &Child((std::string(name) + "Mask").c_str()) : nullptr;
        z.manhole = &Child((std::string(name) + "Manhole").c_str());
        z.area = &Child((std::string(name) + "Area").c_str()).AddComponent<RectArea>();
        return z;
    }
    // Can run more than once in a test: each call builds another Map with new zones and points the
    // fixture's members at them, so pointers read earlier refer to the previous map.
    void SetUp() override {
        root = &app.Scenes().ActiveScene().CreateObject("Map");
        blue = MakeZone("Blue", false);
        green = MakeZone("Green", true);
        orange = MakeZone("Orange", true);
        map = &root->AddComponent<Map>();
        map->goalItemSpawnAreasBlue = {Ref<RectArea>(*blue.area)};
        map->goalItemSpawnAreasGreen = {Ref<RectArea>(*green.area)};
        map->goalItemSpawnAreasOrange = {Ref<RectArea>(*orange.area)};
        map->purpleManholesBlue = {Ref<SceneObject>(*blue.manhole)};
        map->purpleManholesGreen = {Ref<SceneObject>(*green.manhole)};
        map->purpleManholesOrange = {Ref<SceneObject>(*orange.manhole)};
        // Blue's door and tunnel are deliberately absent from the map's lists. They exist so a
        // test can check that Setup leaves them alone.
        map->doorsGreen = {Ref<SceneObject>(*green.door)};
        map->doorsOrange = {Ref<SceneObject>(*orange.door)};
        map->tunnelsGreen = {Ref<SceneObject>(*green.tunnel)};
        map->tunnelsOrange = {Ref<SceneObject>(*orange.tunnel)};
        map->greenMask.Reset(green.mask);
        map->orangeMask.Reset(orange.mask);
        map->blueSpawnPosition.Reset(&Child("BlueStart"));
        map->greenSpawnPosition.Reset(&Child("GreenStart"));
        map->orangeSpawnPosition.Reset(&Child("OrangeStart"));
        map->spawnArea.Reset(&Child("Spawn"));
        // Away from the origin on each axis, so a spawn position that forgets to add the area's
        // own position fails the distance or height check.
        map->spawnArea->SetPosition({20, 1, -5});
    }
};

// Builds an enemy list in the given order with the second member left null; the tests here need
// just the kinds.
std::vector<Enemy> Mix(std::initializer_list<MonsterKind> kinds) {
    std::vector<Enemy> out;
    for (MonsterKind k : kinds) out.push_back({k, nullptr});
    return out;
}
}  // namespace

TEST_F(MapTest, SetupOpensTheZonesOfTheChaptersMonstersAndClosesTheRest) {
    using K = MonsterKind;
    struct Case {
        const char* what;
        std::vector<Enemy> enemies;
        bool greenOpen, orangeOpen;
        // Expected list sizes. Each zone has one area and one manhole, so the count is Blue's one
        // plus one for each open zone: Blue and Orange give 2, and Purple alone still gives Blue's
        // 1.
        size_t areas, manholes;
    };
    const Case cases[] = {
        {"Blue alone", Mix({K::Blue}), false, false, 1, 1},
        {"Blue and Green", Mix({K::Blue, K::Green}), true, false, 2, 2},
        {"Blue and Orange", Mix({K::Orange, K::Blue}), false, true, 2, 2},
        {"Purple alone", Mix({K::Purple}), false, false, 1, 1},
        {"everyone", Mix({K::Blue, K::Green, K::Orange, K::Purple}), true, true, 3, 3},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh map for each mix
        map->Setup(c.enemies);
        for (auto [zone, open] :
             {std::pair{&green, c.greenOpen}, std::pair{&orange, c.orangeOpen}}) {
            // Door and mask are the closed look of a zone and the tunnel is the open one, so their
            // active flags must be opposite.
            EXPECT_EQ(zone->door->ActiveSelf(), !open) << c.what;
            EXPECT_EQ(zone->tunnel->ActiveSelf(), open) << c.what;
            EXPECT_EQ(zone->mask->ActiveSelf(), !open) << c.what;
        }
        EXPECT_TRUE(blue.door->ActiveSelf() && blue.tunnel->ActiveSelf())
            << "the base zone is not touched";
        EXPECT_EQ(map->GetGoalItemSpawnAreas(c.enemies).size(), c.areas) << c.what;
        auto manholes = map->GetPurpleManholes(c.enemies);
        EXPECT_EQ(manholes.size(), c.manholes) << c.what;
        // The Orange and Blue mix names Orange first, so this also shows that the order does not
        // follow the enemy list.
        EXPECT_EQ(manholes.front(), blue.manhole) << "Blue's manholes come first";
    }
}

TEST_F(MapTest, ClosedZoneTunnelsAreNoLongerOfferedToRunners) {
    // One tunnel per MakeZone call, Blue's included.
    EXPECT_EQ(tunnels.Count(), 3u);
    map->Setup(Mix({MonsterKind::Green}));
    // The mix holds Green alone, yet Blue's tunnel stays listed because the base zone is open for
    // any mix. The survivors keep the order in which they were added; Orange's drops out when its
    // zone closes.
    EXPECT_EQ(tunnels.List(), (std::vector<Tunnel*>{blue.tunnel->GetComponent<Tunnel>(),
                                                    green.tunnel->GetComponent<Tunnel>()}));
}

TEST_F(MapTest, AreaShuffleIsOneCycle) {
    // Every entry leaves its place and following the permutation from entry 0 visits all.
    for (int n = 1; n <= 6; ++n) {
        std::vector<Ref<RectArea>> areas;
        for (int i = 0; i < n; ++i) areas.emplace_back(Child("A").AddComponent<RectArea>());
        map->goalItemSpawnAreasBlue = areas;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Engine::Random r(seed);
            // With an empty enemy list just Blue's areas come back, so the result is a reordering
            // of exactly the n areas made above.
            auto out = map->GetGoalItemSpawnAreas({}, r);
            ASSERT_EQ(out.size(), static_cast<size_t>(n));
            std::vector<int> perm;
            // perm[i] becomes the original index of the area now at place i, found by comparing
            // pointers.
            for (RectArea* a : out)
                perm.push_back(
                    static_cast<int>(std::find_if(areas.begin(), areas.end(),
                                                  [&](auto& x) { return x.Get() == a; }) -
                                     areas.begin()));
            // Counts the jumps from entry 0 back to entry 0. Just a single cycle over all entries
            // takes n of them: with n = 4, the order 1, 0, 3, 2 returns after 2 steps and fails.
            // For n = 1 the lone entry stays put and takes one step.
            int steps = 0;
            for (int i = 0;;) {
                i = perm[static_cast<size_t>(i)];
                ++steps;
                if (i == 0) break;
            }
            EXPECT_EQ(steps, n) << "n " << n << " seed " << seed;
            // Two entries have one possible full cycle, the swap, so the result is fixed whatever
            // the seed.
            if (n == 2) {
                EXPECT_EQ(out[0], areas[1].Get());
            }
        }
    }
}

TEST_F(MapTest, RunnersSpawnWithinTenUnitsOfTheSpawnAreaOnItsPlane) {
    Engine::Random r(3);
    float farthest = 0.f;
    for (int i = 0; i < 2000; ++i) {
        Vector3 p = map->GetSpawnPosition(r);
        EXPECT_FLOAT_EQ(p.y, 1.f);
        // Horizontal distance from the spawn area at x 20, z -5, which is why 5 is added to z.
        float d = std::hypot(p.x - 20.f, p.z + 5.f);
        EXPECT_LE(d, 10.f);
        farthest = std::max(farthest, d);
    }
    // A lower bound as well, since returning the centre every time would pass the checks in the
    // loop.
    EXPECT_GT(farthest, 7.f) << "the whole circle is used";
}

TEST_F(MapTest, StartPosesByMonsterKind) {
    // Purple and Orange without Green: Orange's zone counts as open and Green's as closed when a
    // manhole is picked for Purple.
    auto enemies = Mix({MonsterKind::Purple, MonsterKind::Orange});
    EXPECT_EQ(map->GetEnemyPosition({MonsterKind::Blue, nullptr}, enemies),
              map->blueSpawnPosition.Get());
    // Green is not in the mix but still gets its start: for the kinds with a fixed start the mix
    // makes no difference.
    EXPECT_EQ(map->GetEnemyPosition({MonsterKind::Green, nullptr}, enemies),
              map->greenSpawnPosition.Get());
    EXPECT_EQ(map->GetEnemyPosition({MonsterKind::Orange, nullptr}, enemies),
              map->orangeSpawnPosition.Get());
    // A kind with no start position gives null, which callers have to expect.
    EXPECT_EQ(map->GetEnemyPosition({MonsterKind::Red, nullptr}, enemies), nullptr);
    Engine::Random r(1);
    std::vector<SceneObject*> seen;
    // Purple starts at a randomly picked manhole, so 50 draws are collected to see both allowed
    // ones appear and the closed zone's never.
    for (int i = 0; i < 50; ++i)
        seen.push_back(map->GetEnemyPosition({MonsterKind::Purple, nullptr}, enemies, r));
    EXPECT_NE(std::find(seen.begin(), seen.end(), blue.manhole), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), orange.manhole), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), green.manhole), seen.end())
        << "Green's zone is closed";
}

TEST_F(MapTest, RectAreaIsStrictAtItsEdgesInItsOwnSpace) {
    SceneObject& o = blue.area->Owner();
    o.SetPosition({10, 5, 0});
    // The corners are offsets from the owner, with x and z as the sides. Around x 10, z 0 the area
    // spans x 9 to 11 and z -2 to 2, both ends excluded.
    blue.area->min = {-1, 0, -2};
    blue.area->max = {1, 0, 2};
    struct Case {
        Vector3 world;
        bool inside;
    };
    const Case cases[] = {
        {{10, 0, 0}, true},     {{10, 99, 0}, true},   // height is ignored
        {{10, 0, -1.9f}, true}, {{10, 0, -2}, false},  // on the edge is outside
        {{10, 0, 2}, false},    {{11, 0, 0}, false},   {{10.9f, 0, 0}, true},
        {{9, 0, 0}, false},     {{8.9f, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blue.area->IsInside(c.world), c.inside) << c.world.x << "," << c.world.z;
    // In the area's own space: turned a quarter, its long side runs along world x.
    o.SetLocalEulerAngles({0, 90, 0});
    // After the turn the half-length of 2 lies along x and the half-width of 1 along z. x 11.5 is
    // 1.5 from the centre and inside; z 1.5 is beyond 1 and outside. Before the turn both answers
    // would be reversed.
    EXPECT_TRUE(blue.area->IsInside({11.5f, 0, 0}));
    EXPECT_FALSE(blue.area->IsInside({10, 0, 1.5f}));
    Engine::Random r(5);
    for (int i = 0; i < 200; ++i) {
        Vector3 p = blue.area->GetRandomPosition(r);
        // Random points come back at height 3, although the owner stands at 5 and the corners have
        // y 0.
        EXPECT_FLOAT_EQ(p.y, 3.f);
        // The small margin absorbs rounding from the rotation; the exact range is x 8 to 12 and z
        // -1 to 1.
        EXPECT_GE(p.x, 8.f - 1e-4f);
        EXPECT_LE(p.x, 12.f + 1e-4f);
        EXPECT_GE(p.z, -1.f - 1e-4f);
        EXPECT_LE(p.z, 1.f + 1e-4f);
    }
}

TEST_F(MapTest, ChapterChecksFindMixesThatLeaveBoxesOrMonstersNowhere) {
    GameMode mode;
    mode.id = "c";
    mode.enemies = Mix({MonsterKind::Blue, MonsterKind::Orange, MonsterKind::Purple});
    std::vector<ContentProblem> problems;
    map->CheckChapter(mode, problems);
    // Blue, Orange and Purple all have areas and manholes, so the one thing missing is Orange's
    // route. Green's missing route is not reported because Green is not in the mix.
    ASSERT_EQ(problems.size(), 1u) << "no patrol route yet";
    EXPECT_EQ(problems[0].path, "/orangePath");

    map->goalItemSpawnAreasBlue.clear();
    map->goalItemSpawnAreasOrange.clear();
    map->purpleManholesBlue.clear();
    map->purpleManholesOrange.clear();
    // Emptied so that the second check's problems are compared on their own.
    problems.clear();
    map->CheckChapter(mode, problems);
    std::vector<std::string> paths;
    for (auto& p : problems) paths.push_back(p.path);
    // Orange's lists are empty too, but each shortage is reported once, under the Blue field. The
    // comparison also fixes the order of the reports.
    EXPECT_EQ(paths, (std::vector<std::string>{"/goalItemSpawnAreasBlue", "/orangePath",
                                               "/purpleManholesBlue"}));
}

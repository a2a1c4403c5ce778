/*
 * Checks how goals lay out their slots, spawn the items they need, take deliveries and report
 * completion. The layout tests call pure functions; the others build one kind of goal through
 * Make, then call SpawnGoalItem with the needed and the spawned number, and feed boxes to
 * DropCollectItem. Boxes, counters and the done event are shared through the fixture. Kinds differ
 * in what a delivery does to the box: some keep it in a slot, others return it to the pool, which
 * also removes it from the shared box list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "framework/core/Pools.h"
#include "game/world/Goal.h"
#include "rendering/BakedSkinMesh/LiquidLevel.h"
#include "rendering/effects/MaterialEffects.h"

using namespace Cragwatch;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;

// From the second layer on, layer n has n columns and n - 1 rows, so the running totals are 1, 3,
// 9 and 21. A count equal to a total adds no layer, while one more opens the next: 9 needs three
// layers, 10 needs four.
TEST(GoalBlockLayout, LayersGrowUntilTheCountIsReached) {
    struct Case {
        int count;
        std::vector<std::pair<int, int>> layers;
    };
    const Case cases[] = {
        {1, {{1, 1}}},
        {2, {{1, 1}, {2, 1}}},
        {3, {{1, 1}, {2, 1}}},
        {4, {{1, 1}, {2, 1}, {3, 2}}},
        {9, {{1, 1}, {2, 1}, {3, 2}}},
        {10, {{1, 1}, {2, 1}, {3, 2}, {4, 3}}},
        {21, {{1, 1}, {2, 1}, {3, 2}, {4, 3}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (auto l : GoalBlock::Layers(c.count)) got.emplace_back(l.columns, l.rows);
        EXPECT_EQ(got, c.layers) << "count " << c.count;
    }
}

TEST(GoalBlockLayout, SlotsFillTheBottomLayerFirstCentredOnTheGoal) {
    const Vector3 size{2, 1, 4};
    auto nine = GoalBlock::SlotCoordinates(9, size);
    ASSERT_EQ(nine.size(), 9u);
    // 3x2 at height 0, 2x1 at boxSize.y, the single top block at 2 x boxSize.y.
    std::vector<float> heights;
    for (auto& p : nine) heights.push_back(p.y);
    EXPECT_EQ(heights, (std::vector<float>{0, 0, 0, 0, 0, 0, 1, 1, 2}));
    // Each axis is (index - (count - 1) / 2) * size: x is (0 - 1) * 2 = -2 and z is (0 - 0.5) * 4
    // = -2. The row advances before the column, so the next slot differs in z.
    EXPECT_EQ(nine[0], Vector3(-2, 0, -2));  // column 0, row 0 of three columns and two rows
    EXPECT_EQ(nine[1], Vector3(-2, 0, 2));
    EXPECT_EQ(nine[5], Vector3(2, 0, 2));
    EXPECT_EQ(nine[6], Vector3(-1, 1, 0));
    EXPECT_EQ(nine[8], Vector3(0, 2, 0));

    // Four blocks call for the 3x2 layer, and it holds them all. They fill its first two columns,
    // x -2 and 0, and nothing is stacked above.
    auto four = GoalBlock::SlotCoordinates(4, size);
    EXPECT_EQ(four, (std::vector<Vector3>{{-2, 0, -2}, {-2, 0, 2}, {0, 0, -2}, {0, 0, 2}}));
}

namespace {
// A goal of some kind with its variables, an event, pools and box templates.
struct GoalTest : ::testing::Test {
    // Assets outlive the scene, as in the game.
    Kestrune::Pools::Pools pools;
    GoalVariable goalVar;
    Kestrune::Events::Event done;
    Kestrune::Variables::IntegerVariable count, collected;
    CollectBoxCollection boxes;
    Engine::Application app;
    Engine::Random random{11};
    int doneRaised = 0;
    std::vector<std::unique_ptr<Kestrune::Events::IEventListener<>>> keep;
    Engine::ObjectTemplate boxTemplate{
        "Box", [this](SceneObject& root) {
            root.AddConfiguredComponent<CollectBox>([this](CollectBox& b) {
                b.collectBoxCollection = &boxes;
                // With an empty mask there is no ground to land on, so boxes keep their spawn
                // height and tests can compare exact positions.
                b.groundMask = Engine::LayerMask::Nothing();
            });
        }};
    std::vector<RectArea*> areas;

    struct Counter : Kestrune::Events::IEventListener<> {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void OnEventRaised() override { ++*n; }
    };

    void SetUp() override {
        keep.push_back(std::make_unique<Counter>(&doneRaised));
        done.AddListener(keep.back().get());
        // The areas lie 60 units apart and are 2 wide, so a box's x alone tells which one it was
        // spawned in.
        for (float x : {-30.f, 30.f}) {
            auto& o = app.Scenes().ActiveScene().CreateObject("Area");
            o.SetPosition({x, 0, 0});
            areas.push_back(&o.AddConfiguredComponent<RectArea>([](RectArea& a) {
                a.min = {-1, 0, -1};
                a.max = {1, 0, 1};
            }));
        }
    }
    // Builds a goal of kind G in a fixed order: shared variables, then the author callback, then
    // Initialize. Slots and lamp objects must be set in the callback, because Initialize already
    // switches them on or off.
    template <class G>
    G& Make(std::function<void(G&, SceneObject&)> author = {}) {
        auto& o = app.Scenes().ActiveScene().CreateObject("Goal");
        auto& g = o.AddConfiguredComponent<G>([&](G& g) {
            g.goal = &goalVar;
            g.collectDoneEvent = &done;
            g.goalItemCount = &count;
            g.collectedGoalItemCount = &collected;
            g.pools = &pools;
            g.random = &random;
        });
        if (author) author(g, o);
        g.Initialize();
        return g;
    }
    std::vector<SceneObject*> Slots(SceneObject& goal, int n) {
        std::vector<SceneObject*> out;
        for (int i = 0; i < n; ++i) out.push_back(&goal.CreateChild("Slot" + std::to_string(i)));
        return out;
    }
    template <class V>
    static std::vector<Ref<SceneObject>> Refs(const V& objects) {
        std::vector<Ref<SceneObject>> out;
        for (auto* o : objects) out.emplace_back(*o);
        return out;
    }
    std::vector<CollectBox*> Boxes() { return boxes.List(); }
    // The rule as first written: deliveries counted in the shared box list.
    int LeftByBoxList() {
        int taken = 0;
        // Carrying or Goaled adds one per box, never two. A box that has left the list adds
        // nothing, so the result is too high for goals that return deliveries to the pool.
        for (auto* b : boxes) taken += b->Carrying || b->Goaled;
        return count.Value() - taken;
    }
};
}  // namespace

TEST_F(GoalTest, ItemsGoRoundRobinOverTheAreasAndSettle) {
    auto& g = Make<GoalBulb>([&](GoalBulb& g, SceneObject& o) {
        g.bulbPrefab = {&boxTemplate};
        g.slots = Refs(Slots(o, 5));
    });
    g.SpawnGoalItem(4, 5, areas);
    EXPECT_EQ(goalVar.Value(), &g);
    ASSERT_EQ(Boxes().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Box i goes to area i % 2, so boxes 0, 2 and 4 land at -30 and boxes 1 and 3 at 30. The
        // tolerance is the area's half width of 1 plus a little for rounding.
        float x = Boxes()[i]->Owner().Position().x;
        EXPECT_NEAR(x, i % 2 == 0 ? -30.f : 30.f, 1.01f) << i;
        EXPECT_FLOAT_EQ(Boxes()[i]->Owner().Position().y, 3.f)
            << "no mesh or floor: stays where spawned";
    }
}

TEST_F(GoalTest, SlotGoalsCapTheCountAndTakeBoxesIntoTheirSlots) {
    std::vector<SceneObject*> slots;
    SceneObject *off = nullptr, *on = nullptr;
    auto& g = Make<GoalBattery>([&](GoalBattery& g, SceneObject& o) {
        slots = Slots(o, 5);
        off = &o.CreateChild("Off");
        on = &o.CreateChild("On");
        g.batteryPrefab = {&boxTemplate};
        g.slots = Refs(slots);
        g.bulbOff.Reset(off);
        g.bulbOn.Reset(on);
    });
    EXPECT_TRUE(off->ActiveSelf());
    EXPECT_FALSE(on->ActiveSelf());
    g.SpawnGoalItem(8, 8, areas);
    EXPECT_EQ(g.GoalCount(), 5) << "five slots: five deliveries";
    // A copy of the list, so the indices hold through the deliveries. The cap lowers the need but
    // not the number spawned: with eight boxes and five slots, all[5] is a spare for the late drop
    // below.
    auto all = Boxes();
    for (int i = 0; i < 5; ++i) {
        g.DropCollectItem(*all[static_cast<size_t>(i)]);
        EXPECT_EQ(all[static_cast<size_t>(i)]->Owner().Parent(), slots[static_cast<size_t>(i)]);
        EXPECT_EQ(all[static_cast<size_t>(i)]->Owner().LocalPosition(), Vector3(0.f));
    }
    EXPECT_EQ(doneRaised, 1);
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_TRUE(on->ActiveSelf());

    // A drop on a complete goal is ignored: not counted, not moved, not delivered.
    CollectBox& late = *all[5];
    Vector3 where = late.Owner().Position();
    g.DropCollectItem(late);
    EXPECT_EQ(collected.Value(), 5);
    EXPECT_FALSE(late.Goaled);
    EXPECT_EQ(late.Owner().Position(), where);
    EXPECT_EQ(doneRaised, 1) << "collect-done is raised exactly once";
}

TEST_F(GoalTest, XmasShowsOneOrnamentPerDeliveryAndReturnsTheBox) {
    std::vector<SceneObject*> slots;
    auto& g = Make<GoalXmas>([&](GoalXmas& g, SceneObject& o) {
        slots = Slots(o, 3);
        g.bulbPrefab = {&boxTemplate};
        g.slots = Refs(slots);
    });
    for (auto* s : slots) EXPECT_FALSE(s->ActiveSelf());
    g.SpawnGoalItem(6, 6, areas);
    EXPECT_EQ(g.GoalCount(), 3);
    // Taken before the drop, since afterwards the box is no longer in the list. The pool keeps the
    // object alive, so the pointer can still be used.
    CollectBox* first = Boxes()[0];
    g.DropCollectItem(*first);
    EXPECT_TRUE(slots[0]->ActiveSelf());
    EXPECT_FALSE(slots[1]->ActiveSelf());
    EXPECT_TRUE(pools.Contains(first->Owner()));
    EXPECT_EQ(Boxes().size(), 5u);
}

// Six items over three containers make two per container, so each delivery adds 0.5 to the first
// one not yet full. After three deliveries the total is 1.5 containers: 1, 0.5, 0.
TEST_F(GoalTest, FoodContainersFillOneAfterAnother) {
    auto& g = Make<GoalFood>([&](GoalFood& g, SceneObject&) { g.foodPrefab = {&boxTemplate}; });
    g.SpawnGoalItem(6, 6, areas);
    struct Step {
        float t0, t1, t2;
    };
    const Step after[] = {{0.5f, 0, 0}, {1, 0, 0},    {1, 0.5f, 0},
                          {1, 1, 0},    {1, 1, 0.5f}, {1, 1, 1}};
    for (const Step& s : after) {
        // A delivered box leaves the list, so the front is a fresh one on each pass.
        g.DropCollectItem(*Boxes().front());
        EXPECT_NEAR(g.targetProgress[0], s.t0, 1e-5f);
        EXPECT_NEAR(g.targetProgress[1], s.t1, 1e-5f);
        EXPECT_NEAR(g.targetProgress[2], s.t2, 1e-5f);
    }
    EXPECT_EQ(doneRaised, 1);
    EXPECT_TRUE(Boxes().empty()) << "every delivered food went back to the pool";
}

// The food goal's tanks: a clip sampler per tank drives its liquid's level; the level rises
// towards the delivered share at a tenth of a tank per second, and the delivery that raises
// a tank's share splashes that tank's liquid only.
TEST_F(GoalTest, FoodTanksRiseTowardsTheirShareAndSplashWhenTheyGain) {
    Engine::AnimationClip fill;
    // The curve runs linearly from 0 to 1 over one second, so the sampled time equals the liquid's
    // level and Fill can be compared with the share directly.
    fill.length = 1.f;
    fill.floatCurves.push_back({"Liquid", "fill", {{0.f, 0.f}, {1.f, 1.f}}});
    std::vector<Kestrune::BakedSkinMesh::LiquidLevel*> levels;
    std::vector<Cragwatch::Effects::Wobble*> wobbles;
    auto& g = Make<GoalFood>([&](GoalFood& g, SceneObject& o) {
        g.foodPrefab = {&boxTemplate};
        for (int i = 0; i < 3; ++i) {
            SceneObject& tank = o.CreateChild("Tank" + std::to_string(i));
            auto& sampler = tank.AddComponent<Engine::SampleAnim>();
            sampler.clip = &fill;
            SceneObject& liquid = tank.CreateChild("Liquid");
            levels.push_back(&liquid.AddComponent<Kestrune::BakedSkinMesh::LiquidLevel>());
            wobbles.push_back(&liquid.AddComponent<Cragwatch::Effects::Wobble>());
            g.sampleAnim.emplace_back(sampler);
        }
    });
    g.SpawnGoalItem(6, 6, areas);
    g.DropCollectItem(*Boxes().front());  // tank 0 aims at half
    EXPECT_GT(wobbles[0]->wobbleAmountToAddX, 0.f);
    EXPECT_EQ(wobbles[1]->wobbleAmountToAddX, 0.f);
    auto tick = [&](float seconds) {
        // The small margin keeps rounding in t from adding a step, so 2 s is 20 ticks. Only the
        // clock and this goal advance; the application runs no frame.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.1f) {
            Engine::Time::BeginFrame(0.1f);
            g.Tick();
        }
    };
    tick(2.f);
    EXPECT_NEAR(levels[0]->Fill(), 0.2f, 0.02f);
    // Seven seconds in all would lift the level to 0.7 at 0.1 per second, so a reading of 0.5
    // shows that it is held at its share.
    tick(5.f);
    EXPECT_NEAR(levels[0]->Fill(), 0.5f, 1e-4f) << "stops at its share";
    EXPECT_EQ(levels[1]->Fill(), 0.f);
    for (int i = 0; i < 2; ++i) g.DropCollectItem(*Boxes().front());  // 3 of 6: tank 1 half
    EXPECT_GT(wobbles[1]->wobbleAmountToAddX, 0.f);
    // Tank 0 climbs from 0.5 to 1 and tank 1 from 0 to 0.5. Each needs 5 s, and 6 s leaves room to
    // show that both stop.
    tick(6.f);
    EXPECT_NEAR(levels[0]->Fill(), 1.f, 1e-4f);
    EXPECT_NEAR(levels[1]->Fill(), 0.5f, 1e-4f);
    EXPECT_EQ(levels[2]->Fill(), 0.f);
}

TEST_F(GoalTest, BlockGoalStacksDeliveriesOnItsSlotsAndShowsTheNextMarker) {
    Engine::ObjectTemplate marker{"Marker", [](SceneObject&) {}};
    auto& g = Make<GoalBlock>([&](GoalBlock& g, SceneObject& o) {
        o.SetPosition({5, 0, 5});
        g.boxSlotPrefab = &marker;
        g.boxPrefab = {&boxTemplate};
        g.boxSize = {1, 1, 1};
    });
    // The goal makes its slots from the marker template during this call, so they can't be read
    // earlier. Two blocks fit in the 2x1 bottom layer, hence both slots have height 0.
    g.SpawnGoalItem(2, 3, areas);
    ASSERT_EQ(g.slots.size(), 2u);
    SceneObject* s0 = g.slots[0].Get();
    SceneObject* s1 = g.slots[1].Get();
    EXPECT_TRUE(s0->ActiveSelf());
    EXPECT_FALSE(s1->ActiveSelf());
    EXPECT_NEAR(s0->Position().y, 0.f, 1e-5f);
    CollectBox* b = Boxes()[0];
    g.DropCollectItem(*b);
    EXPECT_EQ(b->Owner().Position(), s0->Position());
    // The marker just filled goes dark and the next one lights up, so one marker at a time shows
    // where to deliver.
    EXPECT_FALSE(s0->ActiveSelf());
    EXPECT_TRUE(s1->ActiveSelf());
}

TEST_F(GoalTest, TheLastNeededBoxIsJudgedByWhatTheGoalReceivedForEveryKind) {
    // A goal of 5 with 3 delivered and 1 carried: no AI may take another box. Goals that hand
    // delivered boxes back to the pool lose them from the box list, so counting there would
    // let the AI take the last box.
    struct Case {
        const char* kind;
        std::function<Goal&()> make;
        bool listLosesDeliveries;
    };
    std::vector<SceneObject*> slots;
    const Case cases[] = {
        {"plain", [&]() -> Goal& { return Make<Goal>(); }, false},
        {"bulb",
         [&]() -> Goal& {
             return Make<GoalBulb>(
                 [&](GoalBulb& g, SceneObject& o) { g.slots = Refs(Slots(o, 5)); });
         },
         false},
        {"xmas",
         [&]() -> Goal& {
             return Make<GoalXmas>(
                 [&](GoalXmas& g, SceneObject& o) { g.slots = Refs(Slots(o, 5)); });
         },
         true},
        {"food", [&]() -> Goal& { return Make<GoalFood>(); }, true},
    };
    for (const Case& c : cases) {
        // Box list and pools belong to the fixture and carry over between cases; without clearing,
        // boxes of the previous kind would count for this one.
        boxes.Clear();
        pools.DespawnAll();
        Goal& g = c.make();
        // Sets the need to 5 but spawns nothing, as these goals are given no item template. The
        // boxes are spawned by hand below, from the pools the goal returns them to.
        g.SpawnGoalItem(5, 0, areas);
        std::vector<CollectBox*> made;
        for (int i = 0; i < 5; ++i) made.push_back(pools.Spawn<CollectBox>(boxTemplate));
        for (int i = 0; i < 3; ++i) g.DropCollectItem(*made[static_cast<size_t>(i)]);
        made[3]->Collect();
        EXPECT_EQ(g.ReceivedCount(), 3) << c.kind;
        // The argument is the number of boxes being carried: 5 needed - 3 received - 1 carried =
        // 1.
        EXPECT_EQ(g.RemainingNeeded(1), 1) << c.kind << ": the AI leaves the last box alone";
        // Kinds that keep their boxes give 5 - 4 = 1 here too. For xmas and food the three
        // delivered boxes are gone from the list, so it gives 5 - 1 = 4.
        EXPECT_EQ(LeftByBoxList() > 1, c.listLosesDeliveries) << c.kind;
        g.Owner().SetActive(false);
    }
}

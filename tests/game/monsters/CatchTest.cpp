/*
 * Plays one full catch for each kind of hunter on the fixture's floor: the runner walks up, is
 * attacked, gets carried and is let go, and the hunter returns to its rounds. A table supplies
 * what differs between them: how to build the hunter, which states count as idle and how near the
 * runner walks. One shared loop follows the phases through BeingAttacked and then through the
 * parent of the runner's object, and clears both characters away before the next case.
 */
#include "MonstersFixture.h"

using namespace MonstersTest;

namespace {
struct CatchTest : MonstersFixture {};
}  // namespace

// A player walks across a small floor towards each hunter in turn (Purple: into its zone)
// and is caught, held, beaten and thrown; the hunter is back on its rounds afterwards.
TEST_F(CatchTest, EachHunterCatchesAScriptedRunner) {
    isMatchBegan.SetValue(true);
    // A wall the runner walks along, so sight is tested against something.
    auto& wall = S().CreateObject("Wall");
    wall.SetPosition({4, 1, 0});
    wall.SetLayer(wallLayer);
    // Spans z from -4 to 4 at x = 4, beside the runner's path along x = 0 and not across it.
    wall.AddComponent<BoxCollider>().SetSize({0.5f, 2, 8});

    struct Case {
        const char* name;
        // A callback, so the hunter appears only when its case runs and never meets the runner of
        // another.
        std::function<Character*()> make;
        // Gets the base class and casts it down, so it must stand in the same row as the make for
        // that type.
        std::function<bool(Character*)> idle;
        // The runner starts 8 away from the hunter. At 4 it stops and the hunter has to cover the
        // rest; Purple's zone reaches only 2 to each side, so there it walks on to 1.
        float stopAt;
    };
    OrangePath* graph = nullptr;
    {
        auto& root = S().CreateObject("Route");
        graph = &root.AddComponent<OrangePath>();
        for (Vector3 p : {Vector3(0, 0, -6), Vector3(0, 0, -9)}) {
            auto& o = root.CreateChild("P");
            o.SetPosition(p);
            graph->points.emplace_back(&o.AddComponent<OrangePoint>());
        }
        // Linked one way, from the first point to the second.
        graph->points[0]->points.push_back(graph->points[1]);
    }
    const Case cases[] = {
        {"Blue",
         [&]() -> Character* {
             return &MakeHunter<Blue>("Blue", {0, 0, -6});
         },
         [](Character* c) {
             return InState<BlueIdleState>(*static_cast<Blue*>(c)) ||
                    InState<BlueWanderingState>(*static_cast<Blue*>(c));
         },
         4.f},
        {"Green",
         [&]() -> Character* {
             return &MakeHunter<Green>("Green", {0, 0, -6});
         },
         [](Character* c) {
             return InState<GreenIdleState>(*static_cast<Green*>(c)) ||
                    InState<GreenWanderingState>(*static_cast<Green*>(c));
         },
         4.f},
        {"Orange",
         [&]() -> Character* {
             auto& o = MakeHunter<Orange>("Orange", {0, 0, -6});
             o.SetOrangePath(graph);
             return &o;
         },
         [](Character* c) {
             return !InState<OrangeAttackState>(*static_cast<Orange*>(c)) &&
                    !InState<OrangeChaseState>(*static_cast<Orange*>(c));
         },
         4.f},
        {"Purple",
         [&]() -> Character* {
             auto& p = MakeHunter<Purple>("Purple", {0, 0, -6});
             auto& zone = p.Owner().CreateChild("Zone").AddComponent<RectArea>();
             zone.min = {-2, 0, -2};
             zone.max = {2, 0, 2};
             p.rectArea.Reset(&zone);
             return &p;
         },
         [](Character* c) { return InState<PurpleIdleState>(*static_cast<Purple*>(c)); }, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the cases, so the count starts again for each.
        thrownCount.n = 0;
        Runner& r = Prey("Player", {0, 0, 2});
        Character* m = c.make();
        Stick(0, -1);  // walk towards the hunter (down the z axis)
        bool caught = false;
        // Each phase waits a limited number of frames, so a hunter that never acts fails the test
        // instead of hanging it.
        for (int i = 0; i < 400 && !caught; ++i) {
            Frames(1);
            caught = r.BeingAttacked;
            // The runner stops short of the hunter (inside Purple's zone).
            if (glm::length(r.Position() - m->Position()) < c.stopAt) Stick(0, 0);
        }
        Stick(0, 0);
        ASSERT_TRUE(caught);
        bool held = false;
        // Being held shows as the runner's object having a parent, and the throw as losing it
        // again.
        for (int i = 0; i < 300 && r.Owner().Parent() == nullptr; ++i) Frames(1);
        held = r.Owner().Parent() != nullptr;
        EXPECT_TRUE(held);
        for (int i = 0; i < 300 && r.Owner().Parent() != nullptr; ++i) Frames(1);
        EXPECT_EQ(r.Owner().Parent(), nullptr);
        Seconds(1.5f);
        EXPECT_EQ(thrownCount.n, 1);
        EXPECT_TRUE(c.idle(m));
        // Still not a target after the throw, so the hunter has no reason to catch the same runner
        // twice.
        EXPECT_FALSE(r.CanBeTargeted());
        Destroy(m->Owner());
        Destroy(r.Owner());
        // One frame for the removal to take effect before the next pair is created.
        Frames(1);
    }
}

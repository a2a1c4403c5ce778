/*
 * Checks which state a computer-run runner chooses and how it then behaves: what it heads for,
 * whether it reacts to a monster, how it flees and how it fetches a box. The inputs are values
 * shared through the fixture, such as stat.iq, isMatchBegan and collected, so a case sets them
 * before it makes its runner. Frames are then stepped by hand and the state machine's current
 * state is read back, in the table tests as a Next value. Choices that involve chance are repeated
 * over fixed seeds of the shared random source, which keeps a failure repeatable. The looping
 * tests destroy their objects and run one more frame before the next round.
 */
#include "RunnersFixture.h"

using namespace RunnersTest;

namespace {
enum class Next { Wander, Goal, Box, Tunnel, IdleBox, Evade, Idle };

// Idle is the answer for everything not tested above it, including no current state at all, since
// dynamic_cast of a null pointer gives null. A loop that waits while this is Idle therefore also
// waits through unlisted states.
Next Of(const Runner& r) {
    auto* s = r.GetStateMachine()->CurrentState();
    if (dynamic_cast<RunnerWanderingState*>(s)) return Next::Wander;
    if (dynamic_cast<RunnerMoveToGoalState*>(s)) return Next::Goal;
    if (dynamic_cast<RunnerMoveToBoxState*>(s)) return Next::Box;
    if (dynamic_cast<RunnerMoveToTunnelState*>(s)) return Next::Tunnel;
    if (dynamic_cast<RunnerIdleBoxState*>(s)) return Next::IdleBox;
    if (dynamic_cast<RunnerEvadeState*>(s)) return Next::Evade;
    return Next::Idle;
}
}  // namespace

TEST_F(RunnersFixture, TheMoveDecisionFollowsPhaseLoadIqAndTheLastBoxRule) {
    struct Case {
        const char* name;
        float iq;
        bool began, carrying;
        int delivered;  // of 5
        // Lists every acceptable outcome, because wandering and taking a tunnel are both valid
        // when no box is wanted.
        std::vector<Next> allowed;
    };
    const Case cases[] = {
        {"before the match only wanders", 1.f, false, false, 0, {Next::Wander}},
        {"carrying heads for the goal", 0.f, true, true, 0, {Next::Goal}},
        {"smart and empty-handed heads for a box", 1.f, true, false, 0, {Next::Box}},
        {"iq 0 never heads for boxes", 0.f, true, false, 0, {Next::Wander, Next::Tunnel}},
        {"the last box is left alone", 1.f, true, false, 4, {Next::Wander, Next::Tunnel}},
    };
    // Made once, outside the loops, so a tunnel is on offer in every case and the cases that
    // forbid it mean something.
    MakeTunnelPair({-10, 0, -10}, {10, 0, -10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint64_t seed : {1u, 2u, 3u}) {
            // Seeded before the runner exists, so that all its draws come from this seed.
            Random::Shared().Seed(seed);
            stat.iq = c.iq;
            isMatchBegan.SetValue(c.began);
            collected.SetValue(c.delivered);
            // About 21 units from the runner, so the box is there to be wanted but cannot be
            // picked up on the spot.
            CollectBox& far = MakeBox({15, 0, 15});
            Runner& ai = MakeRunner("AI", {0, 0, 0}, false);
            CollectBox* carried = nullptr;
            if (c.carrying) {
                carried = &MakeBox({0, 0, 0});
                // Loaded before the first frame, so the first decision already counts the box.
                ai.CollectBox(carried);
            }
            // If a new runner did not start in Idle, the loop below would end at once and read
            // something other than its first decision.
            ASSERT_EQ(Of(ai), Next::Idle);
            // Stops at the first decision. A runner that never makes one within 60 frames leaves
            // got at Idle, which no case allows, so the check fails.
            for (int i = 0; i < 60 && Of(ai) == Next::Idle; ++i) Frames(1);
            Next got = Of(ai);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end())
                << "seed " << seed << " got " << static_cast<int>(got);
            Destroy(ai.Owner());
            Destroy(far.Owner());
            if (carried) Destroy(carried->Owner());
            Frames(1);
        }
    }
}

TEST_F(RunnersFixture, SeeingAMonsterTheSmartHideOrFleeAndTheDullNeither) {
    isMatchBegan.SetValue(true);
    struct Case {
        float iq;
        bool reacts;
    };
    const Case cases[] = {{1.f, true}, {0.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iq);
        int hid = 0, fled = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            // Twelve seeds give both reactions a chance to show up in the totals below.
            Random::Shared().Seed(seed);
            stat.iq = c.iq;
            Runner& ai = MakeRunner("AI", {0, 0, 0}, false);
            Monster& m = MakeMonster({0, 0, 5});
            bool reacted = false;
            // The dull runner has to get through all 30 frames without reacting; the smart one
            // leaves the loop on its first reaction.
            for (int i = 0; i < 30 && !reacted; ++i) {
                Frames(1);
                Next n = Of(ai);
                // Each comparison adds 0 or 1, and the loop ends on a reaction, so a seed counts
                // at most once in hid and fled together.
                hid += n == Next::IdleBox;
                fled += n == Next::Evade;
                reacted = n == Next::IdleBox || n == Next::Evade;
            }
            EXPECT_EQ(reacted, c.reacts) << seed;
            Destroy(ai.Owner());
            Destroy(m.Owner());
            Frames(1);
        }
        if (c.reacts) {
            EXPECT_GT(hid, 0);  // both choices come up
            EXPECT_GT(fled, 0);
        }
    }
}

TEST_F(RunnersFixture, FleeingRunsAwayAroundWallsAndKeepsItsLineOneSecondAfterLosingSight) {
    isMatchBegan.SetValue(true);
    struct Case {
        const char* name;
        bool wallBehind;
    };
    const Case cases[] = {{"open ground", false}, {"wall behind", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* wall = nullptr;
        if (c.wallBehind) {
            wall = &S().CreateObject("Wall");
            // Centred 1.5 behind the runner and 1.5 wide, so it spans x from -0.75 to 0.75 and
            // blocks the straight line away from the monster at z = 5.
            wall->SetPosition({0, 1, -1.5f});
            wall->SetLayer(wallLayer);
            wall->AddComponent<BoxCollider>().SetSize({1.5f, 2, 0.3f});
        }
        // Gives the wall's collider a frame to be in place before the runner has to find a way
        // round it.
        Frames(1);
        Runner& ai = MakeRunner("AI", {0, 0, 0}, false);
        Monster& m = MakeMonster({0, 0, 5});
        // The state is entered directly instead of waiting for a random choice; it must still find
        // the monster itself, which the check on enemy shows.
        ai.GetStateMachine()->ChangeState<RunnerEvadeState>();
        Frames(1);
        auto* evade = ai.GetStateMachine()->Find<RunnerEvadeState>();
        ASSERT_TRUE(In<RunnerEvadeState>(ai));
        EXPECT_EQ(evade->enemy, &m);
        if (c.wallBehind) {
            // Either side will do, so only the size of the turn is checked.
            EXPECT_GT(std::abs(evade->dir.x), 0.15f);  // turned off the blocked line
        } else {
            EXPECT_NEAR(evade->dir.z, -1.f, 1e-3f);
        }
        EXPECT_LT(evade->dir.z, 0.f);
        // Copied while the monster is still there, to compare with after it has gone.
        Vector3 line = evade->dir;
        Destroy(m.Owner());
        // 0.9 s is still inside the one second of memory; the 0.2 s further down brings it to 1.1
        // s, past the end.
        Seconds(0.9f);
        EXPECT_TRUE(In<RunnerEvadeState>(ai));
        // Compared exactly, because the direction must be kept and not worked out again.
        EXPECT_EQ(evade->dir, line);
        Seconds(0.2f);
        EXPECT_FALSE(In<RunnerEvadeState>(ai));
        Destroy(ai.Owner());
        if (wall) Destroy(*wall);
        Frames(1);
    }
}

TEST_F(RunnersFixture, AnAIWalksToABoxItCannotSeeCarriesItHomeAndDelivers) {
    isMatchBegan.SetValue(true);
    stat.iq = 1.f;
    CollectBox& box = MakeBox({-8, 0, -8});  // behind the runner, out of its cone
    Runner& ai = MakeRunner("AI", {0, 0, 0}, false);
    bool sawBoxState = false;
    // The limit of 1000 frames only stops a run that never delivers; the checks below then fail.
    for (int i = 0; i < 50 * 20 && goal->ReceivedCount() == 0; ++i) {
        Frames(1);
        // Remembered across frames, because the runner has left this state by the time it
        // delivers.
        sawBoxState = sawBoxState || In<RunnerMoveToBoxState>(ai);
    }
    EXPECT_TRUE(sawBoxState);
    EXPECT_TRUE(box.Goaled);
    EXPECT_EQ(goal->ReceivedCount(), 1);
    EXPECT_EQ(ai.Status->Score, 1);
}

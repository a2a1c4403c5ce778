/*
 * Plays short rounds from start to finish, first with a stick moved by the test and then with
 * PlayerAutopilot moving it. Both go through the fixture's input, so what is tested is the path a
 * real player's input takes: pick up, deliver, jump and hide. The autopilot reads its runner from
 * a RunnerVariable, which is filled before the autopilot is created. Waits are loops with a frame
 * limit, followed by a check that tells success from running out of frames.
 */
#include "RunnersFixture.h"
#include "game/runners/PlayerAutopilot.h"

using namespace RunnersTest;

namespace {
// A player at the origin, a box 8 ahead (+z) and the autopilot with the given threat
// distances; the monster is put on the way by the test.
std::pair<Runner&, PlayerAutopilot&> BoxBeyondAMonster(RunnersFixture& f, RunnerVariable& player,
                                                       float closeDistance, float hideMinDistance) {
    f.isMatchBegan.SetValue(true);
    f.MakeBox({0, 0, 8});
    Runner& r = f.MakeRunner("Player", {0, 0, 0}, true);
    // Set before the autopilot is made, so it has a runner from its first tick.
    player.SetValue(&r);
    auto& pilot = f.S()
                      .CreateObject("Autopilot")
                      .AddConfiguredComponent<PlayerAutopilot>([&](PlayerAutopilot& p) {
                          p.player = &player;
                          p.inputHandlerData = &f.input;
                          p.ticker = &f.ticker;
                          p.earlyTick = true;
                          p.closeDistance = closeDistance;
                          p.hideMinDistance = hideMinDistance;
                      });
    return {r, pilot};
}
}  // namespace

TEST_F(RunnersFixture, AScriptedStickPicksUpDeliversJumpsAndHides) {
    isMatchBegan.SetValue(true);
    auto [in, out] = MakeTunnelPair({5, 0, 7.5f}, {-12, 0, -12});
    CollectBox& box = MakeBox({0, 0, 3});
    Runner& r = MakeRunner("Player", {0, 0, 0}, true);
    Stick(0.f, 1.f);  // up the screen: +z
    // Ends at the pickup or after 100 frames; the assertion after it stops the test if the box was
    // never reached.
    for (int i = 0; i < 100 && !r.HasCollect(); ++i) Frames(1);
    ASSERT_TRUE(r.HasCollect());
    for (int i = 0; i < 100 && r.HasCollect(); ++i) Frames(1);
    ASSERT_TRUE(box.Goaled);
    EXPECT_EQ(goal->ReceivedCount(), 1);
    Stick(1.f, 0.f);  // right, along the goal's edge to the tunnel
    for (int i = 0; i < 150 && !r.Jumping; ++i) Frames(1);
    ASSERT_TRUE(r.Jumping);
    Seconds(0.7f);
    // The tunnel ends are 17 apart in x (5 and -12), so x alone tells which end the runner came
    // out of.
    EXPECT_LT(std::abs(r.Position().x - out->Owner().Position().x), 1.f);
    Stick(0.f, 0.f);
    // The box button is ignored while the runner moves, so the released stick gets two frames to
    // bring it to rest.
    Frames(2);
    r.OnBoxClicked();
    Seconds(0.8f);
    EXPECT_TRUE(r.IsHideInBox);
    EXPECT_FALSE(r.CanBeTargeted());
}

TEST_F(RunnersFixture, TheAutopilotWinsASmallRoundThroughTheStickAlone) {
    isMatchBegan.SetValue(true);
    // As many as there are boxes, so the round cannot be won without the one behind the wall.
    goalCount.SetValue(3);
    Count<> doneCount;
    done.AddListener(&doneCount);
    // A wall between the start and one box: the stick must go round it.
    auto& wall = S().CreateObject("Wall");
    wall.SetPosition({0, 1, -4});
    wall.SetLayer(wallLayer);
    wall.AddComponent<BoxCollider>().SetSize({10, 2, 0.5f});
    NavMeshGeometry floor;
    floor.AddQuad({-20, 0, -20}, {20, 0, 20});
    // The same place and size as the wall's collider, so that the planned path and the physical
    // obstacle agree. The bake must come after this.
    floor.AddBox(wall.Position(), {10, 2, 0.5f});
    ASSERT_TRUE(NavigationSystem::Instance().Bake(floor));
    for (Vector3 at : {Vector3(-6, 0, 4), Vector3(0, 0, -8), Vector3(9, 0, -2)}) MakeBox(at);
    RunnerVariable player;
    Runner& r = MakeRunner("Player", {0, 0, 0}, true);
    player.SetValue(&r);
    auto& pilotObject = S().CreateObject("Autopilot");
    auto& pilot = pilotObject.AddConfiguredComponent<PlayerAutopilot>([&](PlayerAutopilot& p) {
        p.player = &player;
        p.inputHandlerData = &input;
        p.ticker = &ticker;
        p.earlyTick = true;
    });
    int frames = 0;
    // Up to 3000 frames, left as soon as the round is reported done.
    for (; frames < 50 * 60 && doneCount.n == 0; ++frames) Frames(1);
    EXPECT_EQ(doneCount.n, 1) << "delivered " << goal->ReceivedCount();
    EXPECT_EQ(goal->ReceivedCount(), 3);
    EXPECT_EQ(r.Status->Score, 3);
    // One more tick for the autopilot to notice that the last box has gone.
    Frames(1);
    EXPECT_EQ(pilot.CurrentMode(), PlayerAutopilot::Mode::Idle);  // nothing left to fetch
}

TEST_F(RunnersFixture, TheAutopilotHidesFromAMonsterInItsConeAndComesOutWhenItIsGone) {
    // The monster stands on the way to the box, far enough to hide from in time.
    RunnerVariable player;
    // The monster at 4 is nearer than closeDistance 8, so it is a threat, yet farther than
    // hideMinDistance 3, so there is time to hide.
    auto [r, pilot] = BoxBeyondAMonster(*this, player, 8.f, 3.f);
    Monster& m = MakeMonster({0, 0, 4});
    Seconds(1.5f);
    EXPECT_EQ(pilot.CurrentMode(), PlayerAutopilot::Mode::Hide);
    EXPECT_TRUE(r.IsHideInBox);
    Destroy(m.Owner());
    Seconds(3.f);
    EXPECT_FALSE(r.IsHideInBox);
    EXPECT_NE(pilot.CurrentMode(), PlayerAutopilot::Mode::Hide);
}

TEST_F(RunnersFixture, TheAutopilotRunsFromAMonsterTooNearToHideFromInTime) {
    RunnerVariable player;
    // The monster at 3 is inside closeDistance 4.5 and also nearer than hideMinDistance 6.5, so
    // hiding is ruled out and running is left.
    auto [r, pilot] = BoxBeyondAMonster(*this, player, 4.5f, 6.5f);
    Monster& m = MakeMonster({0, 0, 3});
    Frames(2);
    EXPECT_EQ(pilot.CurrentMode(), PlayerAutopilot::Mode::Flee);
    Seconds(0.5f);
    EXPECT_FALSE(r.IsHideInBox);
    EXPECT_GT(glm::length(r.Position() - m.Position()), 4.f);  // off, away from it
}

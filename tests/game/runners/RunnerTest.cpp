/*
 * Checks the rules of a single runner: carrying and stealing boxes, delivering, tunnels, the
 * hiding box, being caught, thrown and revived, and how its name is shown. Most tests walk a table
 * of cases, building new objects for each and stepping frames or seconds by hand. Limits are
 * tested from both sides, with one value just inside and one just outside. Values shared through
 * the fixture, such as the delivered count, the stick and the message log, last across the cases
 * of a test, so they are reset or compared with a starting value.
 */
#include <cstring>

#include "RunnersFixture.h"
#include "engine/authoring/BoneRagdoll.h"
#include "engine/text/RichText.h"
#include "game/runners/RunnerUI.h"

using namespace RunnersTest;

namespace {
// Distance on the ground plane; height is left out so that a raised or fallen body does not count
// as having moved.
float Horizontal(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}
}  // namespace

TEST_F(RunnersFixture, TheStackHoldsUpToItsCapacityWithOnlyTheTopBoxShown) {
    struct Case {
        int capacity, boxes, carried;
    };
    // The carried number is the smaller of capacity and boxes: capacity 2 with 4 boxes gives 2.
    const Case cases[] = {{1, 3, 1}, {3, 3, 3}, {3, 2, 2}, {2, 4, 2}};
    for (const Case& c : cases) {
        // Packs both numbers into one trace value, so 32 means capacity 3 with 2 boxes.
        SCOPED_TRACE(c.capacity * 10 + c.boxes);
        Runner& r = MakeRunner("R", {0, 0, 0}, true, c.capacity);
        std::vector<CollectBox*> made;
        // Spread 0.3 apart so that they are separate targets; the fourth, at x = 0.9 and z = 0.5,
        // is still only about 1.03 away.
        for (int i = 0; i < c.boxes; ++i) made.push_back(&MakeBox({0.3f * i, 0, 0.5f}));
        // One call takes at most one box. There are as many calls as boxes, so the calls beyond
        // the capacity have to be refused.
        for (int i = 0; i < c.boxes; ++i) r.TryToPickCollectBox();
        ASSERT_EQ(r.CollectCount(), c.carried);
        EXPECT_EQ(r.CanCollectMore(), c.carried < c.capacity);
        for (size_t i = 0; i < r.stack.size(); ++i) {
            CollectBox* b = r.stack[i];
            EXPECT_TRUE(b->Carrying);
            EXPECT_EQ(b->Owner().Parent(), r.pickupSlot.Get());
            // All carried boxes share the same spot in the slot, which is why only the last of the
            // stack may be visible.
            EXPECT_EQ(b->Owner().LocalPosition(), Vector3(0.f));
            EXPECT_EQ(b->visual->ActiveSelf(), i + 1 == r.stack.size()) << i;
        }
        // Dropping puts every box down at the runner's feet, each visible again.
        r.DropCollectBoxIfHas();
        EXPECT_FALSE(r.HasCollect());
        // Goes over every box made, so those refused for lack of room are also checked to be
        // uncarried and visible.
        for (CollectBox* b : made) {
            EXPECT_FALSE(b->Carrying);
            EXPECT_TRUE(b->visual->ActiveSelf());
            EXPECT_LE(Horizontal(b->Owner().Position(), r.Position()), 1.5f);
        }
        Destroy(r.Owner());
        for (CollectBox* b : made) Destroy(b->Owner());
        Frames(1);
    }
}

TEST_F(RunnersFixture, StealingReachesExactlyTheAttackRadiusAndSkipsHiddenOrCaughtVictims) {
    struct Case {
        const char* name;
        float distance;
        bool steal, victimHidden, victimCaught;
        bool taken;
    };
    // The radius itself counts as within reach: 1.5 succeeds and 1.51 fails. The remaining cases
    // stand at 1.0, so distance cannot be what stops them.
    const Case cases[] = {
        {"at the radius", 1.5f, true, false, false, true},
        {"just beyond", 1.51f, true, false, false, false},
        {"no steal power", 1.f, false, false, false, false},
        {"victim hidden", 1.f, true, true, false, false},
        {"victim caught", 1.f, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runner& thief = MakeRunner("Thief", {0, 0, 0}, true);
        Runner& victim = MakeRunner("Victim", {c.distance, 0, 0}, false, 3);
        // Both boxes start 10 beyond the victim, so the thief has none of its own to pick up and
        // can only gain one by stealing.
        CollectBox& top = MakeBox({c.distance + 10, 0, 0});
        CollectBox& under = MakeBox({c.distance + 10, 0, 0});
        // Collected first, so it lies at the bottom and the other box is on top.
        victim.CollectBox(&under);
        victim.CollectBox(&top);
        thief.SetSteal(c.steal);
        victim.IsHideInBox = c.victimHidden;
        // Only the flag is set, without the whole catch, so the victim still holds its boxes when
        // the thief tries.
        if (c.victimCaught) victim.BeingAttacked = true;
        EXPECT_EQ(thief.TryToPickCollectBox(), c.taken);
        if (c.taken) {
            ASSERT_EQ(thief.CollectCount(), 1);
            EXPECT_EQ(thief.stack.back(), &top);  // the thief takes the top box
            EXPECT_FALSE(victim.HasCollect());    // and the victim drops the rest
            EXPECT_FALSE(under.Carrying);
        } else {
            // A refused attempt must leave the victim's stack as it was.
            EXPECT_EQ(victim.CollectCount(), 2);
        }
        for (auto* o : {&thief.Owner(), &victim.Owner(), &top.Owner(), &under.Owner()}) Destroy(*o);
        Frames(1);
    }
}

TEST_F(RunnersFixture, DeliveryHappensOnlyInsideTheGoalCircleAndScoresEveryBox) {
    struct Case {
        float distance;
        bool inside;
    };
    // The rim belongs to the circle: 3.0 from the centre delivers and 3.05 does not.
    const Case cases[] = {{0.f, true}, {3.f, true}, {3.05f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Without the reset the second inside case would start from the two boxes of the first,
        // while the checks below expect 2 each time.
        collected.SetValue(0);
        Runner& r = MakeRunner("R", goal->Position() + Vector3(c.distance, 0, 0), true, 2);
        CollectBox& a = MakeBox(r.Position());
        CollectBox& b = MakeBox(r.Position());
        r.TryToPickCollectBox();
        r.TryToPickCollectBox();
        ASSERT_EQ(r.CollectCount(), 2);
        EXPECT_EQ(r.IsInsideGoal(), c.inside);
        // The player delivers by running: the stick points away from the centre, and the
        // first moving frame checks the circle before the step is taken.
        Stick(1.f, 0.f);
        Frames(2);
        EXPECT_EQ(r.HasCollect(), !c.inside);
        EXPECT_EQ(goal->ReceivedCount(), c.inside ? 2 : 0);
        EXPECT_EQ(r.Status->Score, c.inside ? 2 : 0);
        // The stick is shared input; left pushed, it would move the next case's runner from its
        // first frame.
        Stick(0.f, 0.f);
        for (auto* o : {&r.Owner(), &a.Owner(), &b.Owner()}) Destroy(*o);
        Frames(1);
    }
}

TEST_F(RunnersFixture, TheAIsLeaveTheLastNeededBoxToThePlayer) {
    // Goal of 5: with 3 delivered and 1 carried, another pick would take the last one.
    struct Case {
        int delivered, carried;
        bool pick;
    };
    // A pick is refused when delivered + carried + 1 reaches the goal of 5. So 3 + 1 + 1 = 5 and 4
    // + 0 + 1 = 5 are refused, while 2 + 1 + 1 = 4 and 3 + 0 + 1 = 4 are allowed.
    const Case cases[] = {{3, 1, false}, {2, 1, true}, {4, 0, false}, {3, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered * 10 + c.carried);
        collected.SetValue(c.delivered);
        Runner& ai = MakeRunner("AI", {5, 0, 0}, false);
        std::vector<CollectBox*> made;
        for (int i = 0; i < c.carried; ++i) {
            made.push_back(&MakeBox({-5, 0, 0}));
            // Marked as carried without giving it to this runner, so the count has to cover boxes
            // in anyone's hands.
            made.back()->Collect();
        }
        // The box on offer, half a unit away, so the answer depends on the count and not on reach.
        made.push_back(&MakeBox({5, 0, 0.5f}));
        EXPECT_EQ(ai.ShouldPickCollectBox(), c.pick);
        for (auto* b : made) Destroy(b->Owner());
        Destroy(ai.Owner());
        Frames(1);
    }
}

TEST_F(RunnersFixture, ATunnelJumpLandsAtThePairedEndWhichStaysClosedUntil2Point5UnitsAway) {
    auto [in, out] = MakeTunnelPair({0, 0, 3}, {12, 0, -8});
    Runner& r = MakeRunner("R", {0, 0, 0}, true);
    CollectBox& box = MakeBox({0, 0, 0.3f});
    ASSERT_TRUE(r.TryToPickCollectBox());
    Stick(0.f, 1.f);
    for (int i = 0; i < 100 && !r.Jumping; ++i) Frames(1);
    ASSERT_TRUE(r.Jumping);
    EXPECT_TRUE(In<PlayerJumpingState>(r));
    EXPECT_FALSE(r.CanBeTargeted());
    // During the jump this is the end it left by; after landing it becomes the end it came out of.
    EXPECT_EQ(r.OldTunnel, in);
    // Released during the jump, so the runner lands into idle and stays on the exit.
    Stick(0.f, 0.f);
    Seconds(0.6f);
    EXPECT_FALSE(r.Jumping);
    EXPECT_TRUE(In<PlayerIdleState>(r));
    EXPECT_LT(Horizontal(r.Position(), out->Owner().Position()), 0.2f);
    EXPECT_EQ(r.OldTunnel, out);
    EXPECT_EQ(r.CollectCount(), 1);  // boxes ride along
    // It stands on the exit, yet no tunnel is reported, because the end just used stays closed;
    // otherwise it would jump straight back.
    EXPECT_EQ(r.IsInsideTunnel(), nullptr);

    struct Case {
        float away;
        bool cleared;
    };
    // The distance has to be more than 2.5: at exactly 2.5 the tunnel is still closed, at 2.52 it
    // opens again.
    const Case cases[] = {{2.f, false}, {2.5f, false}, {2.52f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        // Set again each time, since a case may have cleared it.
        r.OldTunnel = out;
        r.Owner().SetPosition(out->Owner().Position() + Vector3(c.away, 0, 0));
        r.TryRemoveOldTunnel();
        EXPECT_EQ(r.OldTunnel == nullptr, c.cleared);
    }
    Destroy(box.Owner());
}

TEST_F(RunnersFixture, TheBoxButtonHidesOnlyWithTheStickReleasedAndTheStickShufflesTheBox) {
    Runner& r = MakeRunner("R", {0, 0, -5}, true);
    Monster& m = MakeMonster({0, 0, -10});
    ASSERT_TRUE(r.CanBeTargeted());

    Stick(1.f, 0.f);
    Frames(2);
    r.OnBoxClicked();  // ignored while moving
    Frames(1);
    EXPECT_TRUE(In<PlayerMoveState>(r));
    Stick(0.f, 0.f);
    Frames(1);
    ASSERT_TRUE(In<PlayerIdleState>(r));
    r.OnBoxClicked();
    Frames(1);
    ASSERT_TRUE(In<PlayerIdleBoxState>(r));
    // The box counts as no longer closed from the first frame, but the runner is hidden only once
    // the opening has finished.
    EXPECT_FALSE(r.IsHideBoxClosed);
    // Opening: still a target, and the stick does nothing yet.
    Stick(1.f, 0.f);
    Frames(3);
    EXPECT_TRUE(In<PlayerIdleBoxState>(r));
    EXPECT_TRUE(r.CanBeTargeted());
    Stick(0.f, 0.f);
    Seconds(0.8f);
    ASSERT_TRUE(r.IsHideInBox);  // the clip's open event
    EXPECT_FALSE(r.CanBeTargeted());
    EXPECT_FALSE(r.stuffsHideOnOpenBox[0]->ActiveSelf());

    // Shuffling inside the box at walking speed, still hidden.
    Stick(1.f, 0.f);
    Frames(2);
    ASSERT_TRUE(In<PlayerMoveBoxState>(r));
    // Taken after the shuffle has begun, so that one second of travel can be compared directly
    // with the walking speed.
    Vector3 from = r.Position();
    Seconds(1.f);
    EXPECT_NEAR(Horizontal(r.Position(), from), stat.walkSpeed, 0.25f);
    EXPECT_TRUE(r.IsHideInBox);
    Stick(0.f, 0.f);
    Frames(2);
    EXPECT_TRUE(In<PlayerIdleBoxState>(r));
    EXPECT_TRUE(r.IsHideInBox);  // idling in the box, not opening again

    // A tap stands up: the box folds back and the runner is a target again.
    r.OnBoxClicked();
    Frames(1);
    EXPECT_TRUE(In<PlayerIdleState>(r));
    // Standing up has two stages: hiding ends with the tap, while the box goes on folding and
    // counts as closed only when that is done.
    EXPECT_TRUE(r.IsClosingHideBox);
    EXPECT_TRUE(r.CanBeTargeted());
    EXPECT_TRUE(r.stuffsHideOnOpenBox[0]->ActiveSelf());
    Seconds(0.7f);
    EXPECT_TRUE(r.IsHideBoxClosed);
    EXPECT_FALSE(r.IsClosingHideBox);
    Destroy(m.Owner());
}

TEST_F(RunnersFixture, CaughtThenThrownRaisesThrowOneScaledSecondLaterAndReviveStandsOutside) {
    Runner& r = MakeRunner("R", {0, 0, 0}, true);
    Runner& ai = MakeRunner("Bot", {3, 0, 0}, false);
    CollectBox& box = MakeBox({0, 0, 0.3f});
    ASSERT_TRUE(r.TryToPickCollectBox());

    r.OnBeAttacked();
    r.OnBeAttacked();  // a second catch is ignored
    // One death for two calls. The log below also holds just one line for this runner, so the
    // second catch adds nothing there either.
    EXPECT_EQ(deadCount.n, 1);
    EXPECT_TRUE(In<RunnerBeingAttackedState>(r));
    EXPECT_FALSE(r.Alive());
    EXPECT_FALSE(r.CanBeTargeted());
    EXPECT_FALSE(r.HasCollect());
    EXPECT_FALSE(box.Carrying);
    EXPECT_EQ(r.Status->Status, Status::Dead);
    ai.OnBeAttacked();
    EXPECT_EQ(deadCount.n, 1);  // only the player's catch ends the match
    ASSERT_EQ(messageLog.values.size(), 2u);
    EXPECT_EQ(messageLog.values[0], "<color=#FE3C3C>R</color> 被淘汰 ");
    EXPECT_EQ(messageLog.values[1], "<color=#FE3C3C>Bot</color> 被淘汰 ");

    r.OnBeingThrown(false, {0, 5, 0});
    // Game time since the throw runs 0.5, then 0 while paused, then 0.4, making 0.9 s with nothing
    // raised. The last 0.2 s brings it to 1.1 s, and the event has come.
    Seconds(0.5f);
    Time::SetTimeScale(0.f);
    Seconds(2.f);  // paused: the second does not pass
    EXPECT_EQ(thrownCount.n, 0);
    Time::SetTimeScale(1.f);
    Seconds(0.4f);
    EXPECT_EQ(thrownCount.n, 0);
    Seconds(0.2f);
    EXPECT_EQ(thrownCount.n, 1);
    ai.OnBeingThrown(false, {0, 5, 0});
    // Well past the one second, so a throw of the other runner would have been counted by now if
    // it raised the event.
    Seconds(1.5f);
    EXPECT_EQ(thrownCount.n, 1);

    r.Revive();
    EXPECT_TRUE(r.Alive());
    EXPECT_TRUE(In<PlayerIdleState>(r));
    EXPECT_EQ(r.Status->Status, Status::Playing);
    EXPECT_TRUE(r.IsHideBoxClosed);
    // Two units outside the goal's rim on the -z side, so the revived runner does not stand in the
    // circle.
    Vector3 expected = goal->Position() + Vector3(0, 0, -(goal->radius + 2.f));
    EXPECT_LT(Horizontal(r.Position(), expected), 0.05f);
    EXPECT_FALSE(r.CanBeTargeted());
    // After a revive the runner cannot be targeted for 3 seconds: still protected at 2.9 s, a
    // target at 3.1 s.
    Seconds(2.9f);
    EXPECT_FALSE(r.CanBeTargeted());
    Seconds(0.2f);
    EXPECT_TRUE(r.CanBeTargeted());
    // Takes effect with no frame in between, so the answer comes from the current match state each
    // time it is asked for.
    isMatchEnd.SetValue(true);
    EXPECT_FALSE(r.CanBeTargeted());
}

TEST_F(RunnersFixture, TheThrowWakesTheRagdollOnItsLayerAndReviveLaysItToRest) {
    Runner& r = MakeRunner("R", {0, 0, 0}, true);
    auto& bone = r.Owner().CreateChild("Bone");
    auto& col = bone.AddComponent<SphereCollider>();
    auto& body = bone.AddComponent<Rigidbody>();
    // Not 1, so that the checks can tell a velocity change from an impulse: an impulse of 4 on a
    // mass of 2 would give only 2 upwards, and 3 would give 1.5 forward, both failing.
    body.SetMass(2.f);
    auto& rag = r.Owner().AddConfiguredComponent<Ragdoll>([&](Ragdoll& d) {
        d.rigidbodies = {Ref<Rigidbody>(&body)};
        d.colliders = {Ref<Collider>(&col)};
    });
    // Puts the parts to rest: the body is kinematic and its collider off, so they do not disturb
    // the living runner.
    rag.Initialize();
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(col.Enabled());
    r.ragdoll.Reset(&rag);
    r.OnBeAttacked();
    r.OnBeingThrown(true, {0, 4, 3});
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_TRUE(col.Enabled());
    EXPECT_EQ(bone.Layer(), Layers::NameToLayer("Ragdoll"));
    // The animator has to be off while physics moves the bones, or both would write the same pose;
    // Revive turns it on again.
    EXPECT_FALSE(r.animator->Enabled());
    Frames(1);
    EXPECT_GT(body.Velocity().y, 2.f);  // the same velocity change whatever the mass
    EXPECT_GT(body.Velocity().z, 2.f);
    r.Revive();
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(col.Enabled());
    EXPECT_EQ(bone.Layer(), Layers::Default);
    EXPECT_TRUE(r.animator->Enabled());
}

// The runner template's jointed rig: thrown with no force (Blue, Green) or forward at 15
// (Orange), the body stays in one piece while it tumbles, and the player's throw is still
// reported one second later.
TEST_F(RunnersFixture, AThrownRunnerFliesInOnePieceAndTheThrowIsReportedASecondLater) {
    struct Case {
        const char* name;
        Vector3 force;
    };
    const Case cases[] = {{"dropped", {0, 0, 0}}, {"thrown forward", {0, 0, 15}}};
    auto& floor = S().CreateObject("Floor");
    // The slab is 1 thick and centred at -0.5, so its top is at y = 0, where the runner stands.
    floor.SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runner& r = MakeRunner(c.name, {0, 0, 0}, true);
        auto& rig = r.animator->Owner().AddConfiguredComponent<Authoring::BoneRagdoll>(
            [](Authoring::BoneRagdoll& b) {
                auto bone = [](const char* name, float radius, JointKind kind) {
                    Authoring::RagdollBone x;
                    x.bone = name;
                    x.radius = radius;
                    x.joint = kind;
                    return x;
                };
                const JointKind cone = JointKind::ConeTwist, hinge = JointKind::Hinge;
                // Eight bones make seven joints, because the hips are the root and hang from
                // nothing; the assertion on Joints() relies on this.
                b.bones = {bone("Hips", 0.14f, cone),       bone("Spine", 0.12f, cone),
                           bone("Chest", 0.13f, cone),      bone("Head", 0.11f, cone),
                           bone("UpperArm.L", 0.05f, cone), bone("LowerArm.L", 0.045f, hinge),
                           bone("UpperLeg.R", 0.07f, cone), bone("LowerLeg.R", 0.06f, hinge)};
                // Indexes 5 and 7 are the lower arm and the lower leg, the two hinges. They depend
                // on the order of the list above, so adding or moving a bone means changing them
                // too.
                b.bones[5].axis = b.bones[7].axis = Vector3(1, 0, 0);
                b.bones[5].lowLimit = b.bones[7].lowLimit = 0.f;
                b.bones[5].highLimit = b.bones[7].highLimit = 120.f;
            });
        auto& rag =
            r.Owner().AddConfiguredComponent<Ragdoll>([&](Ragdoll& d) { d.bones.Reset(&rig); });
        rag.Initialize();
        r.ragdoll.Reset(&rag);
        Frames(2);
        // The count goes on across the cases, so each compares with its own starting value.
        const int thrownBefore = thrownCount.n;
        SceneObject* hips = r.animator->Owner().Find("Hips");
        ASSERT_NE(hips, nullptr);
        const Vector3 start = hips->Position();

        // The catch comes before the throw, as in the other throw tests.
        r.OnBeAttacked();
        r.OnBeingThrown(true, c.force);
        ASSERT_EQ(rig.Joints().size(), 7u);
        EXPECT_TRUE(rig.Active());
        // Twenty steps of 0.1 s watch the fall for 2 s.
        for (int step = 1; step <= 20; ++step) {
            Seconds(0.1f);
            // The two anchors are the same joint point seen from either bone; a gap between them
            // means the body is coming apart. Checking at each step also catches a joint that
            // stretches for a moment and recovers.
            for (auto& j : rig.Joints())
                EXPECT_LT(glm::distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0.05f)
                    << j->Owner().Name() << " at " << step * 0.1f << " s";
            // Steps 9 and 11 are 0.9 s and 1.1 s. Step 10 falls on the limit itself, where
            // rounding could decide either way, so it is not checked.
            if (step == 9) {
                EXPECT_EQ(thrownCount.n, thrownBefore) << "before the second";
            }
            if (step == 11) {
                EXPECT_EQ(thrownCount.n, thrownBefore + 1) << "after the second";
            }
        }
        EXPECT_EQ(hips->Layer(), Layers::NameToLayer("Ragdoll"));
        // The floor's top is at 0, so a clearly lower value means that the body went through it.
        EXPECT_GT(hips->Position().y, -0.3f) << "lies on the floor";
        if (c.force.z > 0) {
            // Measured along z alone, the direction of the force.
            EXPECT_GT(hips->Position().z - start.z, 2.f) << "carried forward";
        } else {
            EXPECT_LT(Horizontal(hips->Position(), start), 1.5f) << "dropped where it stood";
        }

        r.Revive();
        EXPECT_FALSE(rig.Active());
        EXPECT_TRUE(r.animator->Enabled());
        for (auto& b : rig.Bodies()) EXPECT_TRUE(b->IsKinematic());
        EXPECT_EQ(hips->Layer(), Layers::Default);
    }
}

TEST_F(RunnersFixture, HostileNamesAreShownAsTypedInTheFeedAndTheLabel) {
    struct Case {
        const char* name;
        const char* feed;
    };
    // Only the opening bracket is replaced, with <lt>; a closing one stays as it is, because
    // without an opening one it starts no tag. So "<b" becomes "<lt>b".
    const Case cases[] = {
        {"普通玩家", "<color=#FE3C3C>普通玩家</color> 被淘汰 "},
        {"<sprite=0>", "<color=#FE3C3C><lt>sprite=0></color> 被淘汰 "},
        {"</color><color=#00FF00>", "<color=#FE3C3C><lt>/color><lt>color=#00FF00></color> 被淘汰 "},
        {"<b", "<color=#FE3C3C><lt>b</color> 被淘汰 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Runner::EliminatedMessage(c.name), c.feed);
        // Stripping the markup must give back the typed name exactly, which shows that no part of
        // it was taken for a tag.
        EXPECT_EQ(Text::StripRichText(Runner::EliminatedMessage(c.name)),
                  std::string(c.name) + " 被淘汰 ");
        // A count of 0 shows the name alone; from the cases below, 2 and 3 add the number in
        // brackets.
        EXPECT_EQ(Text::StripRichText(RunnerUI::Text(c.name, 0)), c.name);
        EXPECT_EQ(Text::StripRichText(RunnerUI::Text(c.name, 2)), std::string(c.name) + " (x2)");
    }
    EXPECT_EQ(RunnerUI::Text("Ann", 3), "Ann (<color=#58EAFF>x3</color>)");
}

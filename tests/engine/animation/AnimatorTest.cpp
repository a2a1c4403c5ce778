/*
 * Drives an animator through fades, layers, events, inverse kinematics and float curves, and reads
 * the results as simple numbers. Most tests use clips that only move the arm bone along x, so a
 * blend of states shows up as one coordinate that can be worked out by hand. Calling Update
 * directly gives exact control of time, and Update(0) evaluates the pose without advancing it.
 * Tests that depend on the application's own frame order use RunFrame instead. Events and state
 * entries are collected in lists, so their order and number are checked together.
 */
#include "AnimFixture.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/log/Log.h"

using namespace Engine;

namespace {
// Shared by all probes and not tied to one fixture, so the fixture's constructor clears it before
// each test.
std::vector<std::string> g_entered;

// Writes entries as layer and state name, such as "1:empty", which shows both which layer was
// entered and in what order.
struct EnterProbe : AnimatorStateBehaviour {
    void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
        g_entered.push_back(std::to_string(s.layer) + ":" + std::string(s.name));
    }
};
}  // namespace

// The left and right clips hold the arm at -1 and 1, while sweep moves it from 0 to 10 in one
// second, so x is ten times the clip time. The controller is given the addresses of these clips,
// which is why events added to sweep later in a test still take effect. Layer 1 has only "right"
// added by hand, yet starts in "empty".
struct AnimatorTest : AnimTest {
    AnimationClip left = Slide("left", -1.f, -1.f);
    AnimationClip right = Slide("right", 1.f, 1.f);
    AnimationClip sweep = Slide("sweep", 0.f, 10.f);
    AnimatorController controller;
    SceneObject& model = Object();
    Animator* anim = nullptr;
    AnimatorTest() {
        controller.AddLayer("Base");
        controller.AddState(0, "left", &left);
        controller.AddState(0, "right", &right);
        controller.AddState(0, "sweep", &sweep);
        controller.AddLayer("Upper");
        controller.AddState(1, "right", &right);
        g_entered.clear();
    }
    // Tests add their extra states and behaviours to the controller before calling this, so that
    // set-up sees the finished controller.
    Animator& Make() {
        anim = &model.AddComponent<Animator>();
        anim->Setup(controller, skeleton);
        return *anim;
    }
};

TEST_F(AnimatorTest, CrossFadeWeightsRiseOverFixedSeconds) {
    Animator& a = Make();
    a.Update(0.f);
    EXPECT_NEAR(ArmX(a), -1.f, 1e-5f);
    a.CrossFade("right", 0.1f, 0);
    // The target counts as the current state as soon as the fade is requested, even though its
    // weight is still zero.
    EXPECT_EQ(a.CurrentStateName(0), "right");
    EXPECT_TRUE(a.IsInTransition(0));
    struct Step {
        float dt;
        float weight;
        float armX;
    };
    // The arm is at -1 + 2 * weight: after 0.025 s of a 0.1 s fade the weight is 0.25 and x is
    // -0.5. The final long step checks that the weight stops at 1.
    const Step steps[] = {{0.025f, 0.25f, -0.5f},
                          {0.025f, 0.5f, 0.f},
                          {0.025f, 0.75f, 0.5f},
                          {0.025f, 1.f, 1.f},
                          {0.5f, 1.f, 1.f}};
    for (const auto& s : steps) {
        a.Update(s.dt);
        EXPECT_NEAR(a.CurrentStateWeight(0), s.weight, 1e-4f);
        EXPECT_NEAR(ArmX(a), s.armX, 1e-4f);
    }
    EXPECT_FALSE(a.IsInTransition(0));
    a.CrossFade("right", 0.1f, 0);  // already there: nothing restarts
    EXPECT_FALSE(a.IsInTransition(0));
}

TEST_F(AnimatorTest, InterruptedFadeStartsFromTheBlendItHadReached) {
    Animator& a = Make();
    a.Update(0.f);
    a.CrossFade("right", 0.1f, 0);
    a.Update(0.05f);  // arm at 0: halfway between -1 and 1
    a.CrossFade("left", 0.1f, 0);
    a.Update(0.05f);  // half of the frozen 0 and half of -1
    EXPECT_NEAR(ArmX(a), -0.5f, 1e-4f);
    a.Play("right", 0);  // a cut ends any fade
    a.Update(0.f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_NEAR(ArmX(a), 1.f, 1e-4f);
}

TEST_F(AnimatorTest, UpperLayerOverridesByWeightAndEmptyLetsTheBaseShow) {
    Animator& a = Make();
    EXPECT_EQ(a.CurrentStateName(1), "empty");
    a.Update(0.f);
    EXPECT_NEAR(ArmX(a), -1.f, 1e-5f);
    a.Play("right", 1);
    a.Update(0.f);
    EXPECT_NEAR(ArmX(a), 1.f, 1e-5f);
    // At a quarter weight the arm is 0.75 * -1 + 0.25 * 1 = -0.5.
    a.SetLayerWeight(1, 0.25f);
    a.Update(0.f);
    EXPECT_NEAR(ArmX(a), -0.5f, 1e-5f);
    a.SetLayerWeight(1, 1.f);
    // Fading to "empty" takes the layer's influence away gradually. Halfway through, base and
    // upper count equally and x is 0; at the end only the base's -1 remains.
    a.CrossFade("empty", 0.1f, 1);
    a.Update(0.05f);
    EXPECT_NEAR(ArmX(a), 0.f, 1e-4f);
    a.Update(0.05f);
    EXPECT_NEAR(ArmX(a), -1.f, 1e-4f);
    // Bones the upper clip does not animate keep the base pose.
    EXPECT_EQ(a.CurrentPose()[2].position, Vector3(0.f, 1.f, 0.f));
}

TEST_F(AnimatorTest, StateSpeedAnimatorSpeedAndNormalisedStart) {
    // State speed and animator speed multiply. At speed 2, 0.25 s covers half the clip and x is 5.
    // With the animator at 0.5 the product is 1, so the next 0.25 s adds only 2.5.
    controller.AddState(0, "fast", &sweep, 2.f);
    Animator& a = Make();
    a.Play("fast", 0);
    a.Update(0.25f);
    EXPECT_NEAR(ArmX(a), 5.f, 1e-4f);
    a.SetSpeed(0.5f);
    a.Update(0.25f);
    EXPECT_NEAR(ArmX(a), 7.5f, 1e-4f);
    // The start offset is a fraction of the clip, so 0.2 puts the arm at 2 before any time passes.
    a.Play("sweep", 0, 0.2f);
    a.Update(0.f);
    EXPECT_NEAR(ArmX(a), 2.f, 1e-4f);
    EXPECT_NEAR(a.NormalizedTime(0), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassWhateverTheFrameSize) {
    sweep.AddEvent(0.f, "OnDash");
    sweep.AddEvent(0.5f, "OnHit", 1);
    sweep.AddEvent(0.5f, "OnHit", 2);
    struct Case {
        float dt;
        int frames;
        std::vector<std::string> expected;
    };
    // Markers sit at 0 and 0.5 in a one-second loop. Five frames of 0.31 s reach 1.55 s, so both
    // markers are passed twice. A single frame of 2.6 s passes them at 0, 1 and 2 and at 0.5, 1.5
    // and 2.5, giving three full sets. The two events at 0.5 must keep the order in which they
    // were added.
    const Case cases[] = {
        {0.01f, 60, {"OnDash", "OnHit(1)", "OnHit(2)"}},
        {0.6f, 1, {"OnDash", "OnHit(1)", "OnHit(2)"}},  // one frame skips over the marker
        {0.5f, 1, {"OnDash", "OnHit(1)", "OnHit(2)"}},  // lands exactly on it
        {0.31f, 5, {"OnDash", "OnHit(1)", "OnHit(2)", "OnDash", "OnHit(1)", "OnHit(2)"}},
        {2.6f,
         1,
         {"OnDash", "OnHit(1)", "OnHit(2)", "OnDash", "OnHit(1)", "OnHit(2)", "OnDash", "OnHit(1)",
          "OnHit(2)"}},  // several loops in one frame: once per loop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        // A new object for each case starts with an empty log and a fresh clip time, so no events
        // carry over.
        auto& o = Object();
        auto& log = o.AddComponent<EventLog>();
        auto& a = o.AddComponent<Animator>();
        a.Setup(controller, skeleton);
        a.Play("sweep", 0);
        for (int i = 0; i < c.frames; ++i) a.Update(c.dt);
        EXPECT_EQ(log.seen, c.expected);
    }
}

TEST_F(AnimatorTest, EventsOfAClipThatDoesNotLoopFireOnlyOnce) {
    AnimationClip once = Slide("once", 0.f, 1.f, 1.f, false);
    // The marker sits exactly on the clip's end. Ten frames of 0.3 s run to 3 s, so time stays
    // past the end for many frames, and the event must not repeat while the last pose is held.
    once.AddEvent(1.f, "OnThrow");
    controller.AddState(0, "once", &once);
    auto& log = model.AddComponent<EventLog>();
    Animator& a = Make();
    a.Play("once", 0);
    for (int i = 0; i < 10; ++i) a.Update(0.3f);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"OnThrow"}));
}

TEST_F(AnimatorTest, AOneShotAskedForAgainStartsOverWhileALoopKeepsItsCycle) {
    // A one-shot held on its last frame (nothing plays after it) is asked for again by a
    // second attack: it must run again, events and all, with or without a fade, and also
    // when asked for again before it ended (the abandoned pass fires nothing more).
    AnimationClip once = Slide("once", 0.f, 1.f, 1.f, false);
    once.AddEvent(0.5f, "OnGrab");
    once.AddEvent(0.9f, "OnThrow");
    controller.AddState(0, "once", &once);
    auto& log = model.AddComponent<EventLog>();
    Animator& a = Make();
    struct Case {
        const char* what;
        float fade;
        int framesBefore;  // 0.25 s frames played before asking again
        std::vector<std::string> expected;
    };
    // Eight frames make 2 s, well past the end. Three frames make 0.75 s, after OnGrab at 0.5 but
    // before OnThrow at 0.9, so the abandoned pass contributes just one OnGrab.
    const Case cases[] = {
        {"ended, cross-faded", 0.1f, 8, {"OnGrab", "OnThrow", "OnGrab", "OnThrow"}},
        {"ended, cut", 0.f, 8, {"OnGrab", "OnThrow", "OnGrab", "OnThrow"}},
        {"half-way, cross-faded", 0.1f, 3, {"OnGrab", "OnGrab", "OnThrow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.seen.clear();
        // Going back to "left" first means that the next request really enters "once", whatever
        // state the previous case ended in.
        a.Play("left", 0);
        a.Update(0.f);
        a.CrossFade("once", c.fade, 0);
        for (int i = 0; i < c.framesBefore; ++i) a.Update(0.25f);
        a.CrossFade("once", c.fade, 0);
        // The restart takes effect at once, before the next update.
        EXPECT_EQ(a.NormalizedTime(0), 0.f);
        for (int i = 0; i < 8; ++i) a.Update(0.25f);
        EXPECT_EQ(log.seen, c.expected);
        EXPECT_NEAR(ArmX(a), 1.f, 1e-5f);
    }
    a.Play("sweep", 0);
    a.Update(0.5f);
    a.CrossFade("sweep", 0.1f, 0);  // a loop already playing keeps its time
    EXPECT_NEAR(a.NormalizedTime(0), 0.5f, 1e-5f);
    EXPECT_FALSE(a.IsInTransition(0));
}

TEST_F(AnimatorTest, UnhandledEventIsReportedOnceAndPlayOfUnknownStateIsHarmless) {
    sweep.AddEvent(0.1f, "OnNobodyListens");
    Animator& a = Make();
    LogCapture log;
    a.Play("sweep", 0);
    a.Update(0.5f);
    // This update runs from 0.5 to 1.5 s and passes the marker a second time, at 1.1 s, yet the
    // warning count stays at one.
    a.Update(1.f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // An unknown state and a layer that does not exist each log one warning and leave the current
    // state alone, which brings the total to three.
    a.Play("missing", 0);
    a.CrossFade("right", 0.1f, 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_EQ(a.CurrentStateName(0), "sweep");
}

TEST_F(AnimatorTest, StateEnterReachesBehavioursInCallOrderOnTheNextEvaluation) {
    controller.AddBehaviour(0, "right", std::make_unique<EnterProbe>());
    controller.AddBehaviour(0, "left", std::make_unique<EnterProbe>());
    controller.AddBehaviour(1, "right", std::make_unique<EnterProbe>());
    controller.AddBehaviour(1, "empty", std::make_unique<EnterProbe>());
    Animator& a = Make();
    a.Update(0.f);  // the defaults entered at set-up
    EXPECT_EQ(g_entered, (std::vector<std::string>{"0:left", "1:empty"}));
    g_entered.clear();
    // Entries are reported in the order of the calls, not of the layers, so layer 1 comes first.
    // On layer 0 the later calls replace the fade to "right" before any evaluation, so "0:right"
    // never appears.
    a.Play("right", 1);
    a.CrossFade("right", 0.1f, 0);
    a.Play("sweep", 0);
    a.CrossFade("left", 0.1f, 0);  // replaces "sweep" before it was evaluated
    EXPECT_TRUE(g_entered.empty());
    a.Update(0.01f);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"1:right", "0:left"}));
}

TEST_F(AnimatorTest, RunsInTheAnimationPhaseWritesBonesAndStopsWhileDisabled) {
    // The child carries the bone's name and exists before BindBones runs; its local position is
    // where the test sees the pose written out.
    auto& arm = model.CreateChild("arm");
    Animator& a = Make();
    a.BindBones();
    a.Play("sweep", 0);
    app.RunFrame(0.1f);
    EXPECT_NEAR(arm.LocalPosition().x, 1.f, 1e-4f);
    // The disabled frame does not advance the clip. After enabling, the arm moves from 1 to 2, as
    // for a single 0.1 s frame, so the lost time is not caught up.
    a.SetEnabled(false);
    app.RunFrame(0.1f);
    EXPECT_NEAR(arm.LocalPosition().x, 1.f, 1e-4f);
    a.SetEnabled(true);
    app.RunFrame(0.1f);
    EXPECT_NEAR(arm.LocalPosition().x, 2.f, 1e-4f);
    a.SetApplyRootMotion(true);
    EXPECT_TRUE(a.ApplyRootMotion());
}

TEST_F(AnimatorTest, TwoBoneIKReachesTheTargetByWeight) {
    // A bent arm: the middle joint in front so the chain has a bending plane.
    Skeleton arm;
    int s = arm.AddBone("shoulder", -1, {});
    int e = arm.AddBone("elbow", s, {{0.f, 0.f, 1.f}, Identity(), Vector3(1.f)});
    int h = arm.AddBone("hand", e, {{0.f, 1.f, 0.f}, Identity(), Vector3(1.f)});
    struct Case {
        Vector3 target;
        float weight;
    };
    // Both bones are one unit long, so the arm can reach two units. The targets lie about 1.2 to
    // 1.3 units from the shoulder, well within that. The last case repeats the first target at
    // weight zero and must leave the hand exactly where it was.
    const Case cases[] = {{{1.f, 0.5f, 0.3f}, 1.f},
                          {{-0.5f, 1.2f, 0.f}, 1.f},
                          {{0.f, 0.f, -1.2f}, 1.f},
                          {{1.f, 0.5f, 0.3f}, 0.f}};
    for (const auto& c : cases) {
        Pose pose;
        arm.BindPose(pose);
        const Vector3 before = BoneModelPosition(arm, pose, h);
        SolveTwoBoneIK(arm, pose, s, e, h, c.target, nullptr, c.weight);
        const Vector3 tip = BoneModelPosition(arm, pose, h);
        if (c.weight == 0.f) {
            EXPECT_EQ(tip, before);
        } else {
            EXPECT_NEAR(Magnitude(tip - c.target), 0.f, 1e-3f);
            EXPECT_NEAR(Magnitude(BoneModelPosition(arm, pose, e)), 1.f, 1e-4f);  // lengths kept
        }
    }
    // Out of reach: the arm stretches straight towards it.
    Pose pose;
    arm.BindPose(pose);
    // The target is five units away and the arm spans two, so only the direction to the hand is
    // checked, not its distance from the target.
    SolveTwoBoneIK(arm, pose, s, e, h, {0.f, 5.f, 0.f}, nullptr, 1.f);
    EXPECT_NEAR(Angle(BoneModelPosition(arm, pose, h), Vec3::Up), 0.f, 0.5f);
}

TEST_F(AnimatorTest, IKConstraintOnTheAnimatorFollowsItsTargetAndWeight) {
    Skeleton arm;
    int s = arm.AddBone("shoulder", -1, {});
    int e = arm.AddBone("elbow", s, {{0.f, 0.f, 1.f}, Identity(), Vector3(1.f)});
    arm.AddBone("hand", e, {{0.f, 1.f, 0.f}, Identity(), Vector3(1.f)});
    AnimatorController c;
    c.AddLayer("Base");
    // A state without a clip leaves the bind pose, which puts the hand at (0, 1, 1), the value
    // expected while the constraint's weight is zero.
    c.AddState(0, "idle", nullptr);
    auto& goal = Object("goal");
    goal.SetPosition({1.f, 0.5f, 0.3f});
    auto& ik = model.AddComponent<TwoBoneIKConstraint>();
    ik.rootBone = "shoulder";
    ik.midBone = "elbow";
    ik.tipBone = "hand";
    ik.target = &goal;
    auto& a = model.AddComponent<Animator>();
    a.Setup(c, arm);
    ik.SetWeight(0.f);
    a.Update(0.f);
    EXPECT_NEAR(Magnitude(BoneModelPosition(arm, a.CurrentPose(), 2) - Vector3(0.f, 1.f, 1.f)), 0.f,
                1e-5f);
    ik.SetWeight(1.f);
    a.Update(0.f);
    EXPECT_NEAR(Magnitude(BoneModelPosition(arm, a.CurrentPose(), 2) - goal.Position()), 0.f,
                1e-3f);
}

namespace {
// Returning false for other property names tells the caller that this component did not take the
// value.
struct Arrow : Component, AnimatedPropertyReceiver {
    float x = 0.f;
    bool SetAnimatedFloat(std::string_view property, float value) override {
        if (property != "anchoredPosition.x") return false;
        x = value;
        return true;
    }
};
}  // namespace

TEST_F(AnimatorTest, FloatCurvesDriveReceiversAndFreezeWhenTheAnimatorIsDisabled) {
    AnimationClip sweepArrow;
    sweepArrow.length = 1.f;
    sweepArrow.loop = true;
    // The path is relative to the animator's object. At 0.25 s the curve is halfway between -100
    // and 100, so the arrow is at 0; at 0.5 s it is at its peak.
    sweepArrow.floatCurves.push_back(
        {"Panel/Arrow", "anchoredPosition.x", {{0.f, -100.f}, {0.5f, 100.f}, {1.f, -100.f}}});
    AnimatorController c;
    c.AddLayer("Base");
    c.AddState(0, "sweep", &sweepArrow);
    auto& panel = model.CreateChild("Panel");
    auto& arrow = panel.CreateChild("Arrow").AddComponent<Arrow>();
    auto& a = model.AddComponent<Animator>();
    a.Setup(c, skeleton);
    app.RunFrame(0.25f);
    EXPECT_NEAR(arrow.x, 0.f, 1e-3f);
    app.RunFrame(0.25f);
    EXPECT_NEAR(arrow.x, 100.f, 1e-3f);
    a.SetEnabled(false);
    app.RunFrame(0.25f);
    // Had the animator kept running, the curve would be back at 0 by 0.75 s; staying at 100 shows
    // that the last value is left in place.
    EXPECT_NEAR(arrow.x, 100.f, 1e-3f);
}

TEST_F(AnimTest, FloatCurvesFallBackToTheTransformsOwnProperties) {
    AnimationClip pop;
    pop.length = 1.f;
    pop.floatCurves.push_back({"Badge", "localScale.x", {{0.f, 0.f}, {1.f, 2.f}}});
    pop.floatCurves.push_back({"Badge", "localPosition.y", {{0.f, 0.f}, {1.f, -4.f}}});
    pop.floatCurves.push_back({"Badge", "glow", {{0.f, 0.f}, {1.f, 1.f}}});  // nobody takes it
    auto& root = Object("hud");
    auto& badge = root.CreateChild("Badge");
    // Badge has no receiver, so the values go to its transform. Halfway, scale x is 1 and position
    // y is -2, while scale y keeps its starting value of 1. The unknown "glow" curve must not
    // disturb the others.
    SampleClip(pop, 0.5f, root);
    EXPECT_NEAR(badge.LocalScale().x, 1.f, 1e-5f);
    EXPECT_NEAR(badge.LocalScale().y, 1.f, 1e-5f);
    EXPECT_NEAR(badge.LocalPosition().y, -2.f, 1e-5f);
    EXPECT_FALSE(ApplyFloatProperty(badge, "glow", 1.f));
    EXPECT_FALSE(ApplyFloatProperty(badge, "localScale.w", 1.f));
}

namespace {
// A listener the way game code writes one: methods bound by name.
struct Relay : Component, AnimationEventReceiver {
    AnimationEventMethods methods;
    std::vector<std::string> calls;
    // Both handlers capture this, so they are valid only while the component stays at the address
    // where it was built.
    Relay() {
        methods.Bind("OnDash", [this] { calls.push_back("dash"); });
        methods.BindInt("OnHit", [this](int i) { calls.push_back("hit " + std::to_string(i)); });
    }
    bool ReceiveAnimationEvent(const AnimationEvent& e) override { return methods.Dispatch(e); }
};
}  // namespace

TEST_F(AnimatorTest, EventsReachListenerMethodsByNameOnTheAnimatorsObjectOnly) {
    sweep.AddEvent(0.1f, "OnDash", 5);  // an int the method does not take is ignored
    sweep.AddEvent(0.2f, "OnHit", 2);
    // Without an integer the bound method still runs and receives 0, hence the "hit 0" expected
    // below.
    sweep.AddEvent(0.3f, "OnHit");
    auto& relay = model.AddComponent<Relay>();
    auto& elsewhere = Object("other").AddComponent<Relay>();
    Animator& a = Make();
    a.Play("sweep", 0);
    a.Update(0.5f);
    EXPECT_EQ(relay.calls, (std::vector<std::string>{"dash", "hit 2", "hit 0"}));
    EXPECT_TRUE(elsewhere.calls.empty());
    EXPECT_TRUE(relay.methods.Has("OnHit"));
    EXPECT_FALSE(relay.methods.Has("OnThrow"));
}

TEST_F(AnimatorTest, AnEventThatSwitchesStateStopsTheRestOfThatPass) {
    sweep.AddEvent(0.1f, "OnDash");
    sweep.AddEvent(0.2f, "OnHit", 1);
    // Switches state from inside the event callback, while the animator is still working through
    // that frame's events.
    struct Switcher : Component, AnimationEventReceiver {
        Animator* anim = nullptr;
        int hits = 0;
        bool ReceiveAnimationEvent(const AnimationEvent& e) override {
            if (e.functionName == "OnDash") anim->Play("left", 0);
            if (e.functionName == "OnHit") ++hits;
            return true;
        }
    };
    auto& s = model.AddComponent<Switcher>();
    Animator& a = Make();
    // The animator exists only after Make, so the pointer is filled in before the first update can
    // deliver an event.
    s.anim = &a;
    a.Play("sweep", 0);
    // One frame of 0.5 s covers both markers, at 0.1 and 0.2. The switch made at the first ends
    // the pass through "sweep", so OnHit is dropped although its time was already covered.
    a.Update(0.5f);
    EXPECT_EQ(a.CurrentStateName(0), "left");
    EXPECT_EQ(s.hits, 0);
}

/*
 * Checks tween timing, looping, killing, targets and sequences by advancing the manager in chosen
 * steps and comparing the values the tweens write. A tween is built through Tweens, then Step or
 * Advance moves it on, and its setter and callbacks write into locals of the test captured by
 * reference. Expected values are worked out by hand, mostly with a linear ease so that they are
 * plain fractions of the duration. Small local types stand in for UI elements, and the last test
 * does without the fixture because it has to end an application itself.
 */
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

using namespace Engine;

TEST_F(TweenTest, FloatTweenFollowsItsEaseAndReadsEmptyAfterCompleting) {
    float v = -1.f;
    int completed = 0;
    Tween t =
        Tweens::Float(0.f, 10.f, 1.f, [&](float x) { v = x; }).OnComplete([&] { ++completed; });
    EXPECT_EQ(t.GetEase(), Ease::OutQuad);  // the default ease
    EXPECT_EQ(v, -1.f);                     // nothing applies before the first advance
    Step(0.5f);
    // OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75, so 7.5 of 10. A linear ease would give 5.
    EXPECT_FLOAT_EQ(v, 7.5f);
    EXPECT_TRUE(t.IsActive());
    // This takes the total to 1.1 s, past the 1 s duration: the value has to stop at 10 rather
    // than overshoot, and completion has to be reported once.
    Step(0.6f);
    EXPECT_FLOAT_EQ(v, 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    Step(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    struct Case {
        // 0 and 1 both mean a single pass; a negative count never ends.
        int loops;
        LoopType type;
        // Six steps cover 1.5 s, or three passes. A step that lands on the boundary between two
        // Restart passes already shows the start of the next one: with two loops the value at 0.5
        // s is 0, not 1. The end of the final pass keeps its end value.
        std::vector<float> expected;  // value after each 0.25 s step of a 0.5 s linear tween
        int completions;
    };
    const Case cases[] = {
        {0, LoopType::Restart, {0.5f, 1.f, 1.f, 1.f, 1.f, 1.f}, 1},
        {1, LoopType::Yoyo, {0.5f, 1.f, 1.f, 1.f, 1.f, 1.f}, 1},
        {2, LoopType::Restart, {0.5f, 0.f, 0.5f, 1.f, 1.f, 1.f}, 1},
        {2, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.f, 0.f}, 1},
        {3, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f}, 1},
        {-1, LoopType::Yoyo, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        float v = -1.f;
        int completed = 0, steps = 0;
        Tween t = Tweens::Float(0.f, 1.f, 0.5f, [&](float x) { v = x; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completed; })
                      .OnStepComplete([&] { ++steps; });
        std::vector<float> got;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step(0.25f);
            got.push_back(v);
        }
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << i;
        EXPECT_EQ(completed, c.completions);
        EXPECT_EQ(t.IsActive(), c.loops < 0);
        // The end of the final pass counts as completion and not as a step, so three loops report
        // two steps.
        if (c.loops > 1) {
            EXPECT_EQ(steps, c.loops - 1);
        }
        // The endless tween is still running here, and its callbacks refer to locals of this
        // iteration, so it has to stop before they go out of scope.
        t.Kill();
    }
}

TEST_F(TweenTest, DelayHoldsTheStartAndCarriesTheRemainderIntoTheTween) {
    float v = 0.f;
    Tweens::Float(0.f, 1.f, 1.f, [&](float x) { v = x; }).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(0.3f);
    EXPECT_EQ(v, 0.f);
    // If the overshoot were dropped when the delay ends, the value would still be 0 after this
    // step.
    Step(0.4f);  // 0.2 s past the delay
    EXPECT_NEAR(v, 0.2f, 1e-5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEndsNotAtCreation) {
    auto& o = Object();
    Tweens::MoveLocal(o, {10.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear).SetDelay(1.f);
    // Moves the object while the delay runs. The tween then goes from 5 to 10 and is at 7.5
    // halfway; a start value taken at creation would give 5.
    o.SetLocalPosition({5.f, 0.f, 0.f});
    Step(1.f);
    Step(0.5f);
    EXPECT_NEAR(o.LocalPosition().x, 7.5f, 1e-4f);
}

TEST_F(TweenTest, TweensEndingInTheSameFrameCompleteInCreationOrderAfterTheirFinalValue) {
    // The durations shrink in creation order, so sorting by end time would give c, b, a. The cast
    // to int truncates, so "a=1" and "b=2" appear only if the final value was written before the
    // callback ran.
    std::vector<std::string> order;
    float a = 0.f, b = 0.f;
    Tweens::Float(0.f, 1.f, 0.4f, [&](float x) { a = x; }).OnComplete([&] {
        order.push_back("a=" + std::to_string(static_cast<int>(a)));
    });
    Tweens::Float(0.f, 2.f, 0.2f, [&](float x) { b = x; }).OnComplete([&] {
        order.push_back("b=" + std::to_string(static_cast<int>(b)));
    });
    Tweens::Float(0.f, 3.f, 0.1f, [&](float) {}).OnComplete([&] { order.push_back("c"); });
    Step(0.05f);
    EXPECT_TRUE(order.empty());
    // One long step runs past all three ends at once, which leaves the order entirely to the
    // manager.
    Step(1.f);
    EXPECT_EQ(order, (std::vector<std::string>{"a=1", "b=2", "c"}));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetAndCanCompleteFirst) {
    auto& a = Object("a");
    auto& b = Object("b");
    int completedA = 0, completedB = 0;
    Tweens::Scale(a, 2.f, 1.f).OnComplete([&] { ++completedA; });
    Tweens::Scale(b, 3.f, 1.f).OnComplete([&] { ++completedB; });
    Step(0.5f);
    // The return value is the number of tweens killed. Without the second argument the object
    // stays at the scale it had reached and OnComplete does not run.
    EXPECT_EQ(tweens.KillTarget(&a), 1);
    EXPECT_FALSE(tweens.IsTweening(&a));
    EXPECT_TRUE(tweens.IsTweening(&b));
    float frozen = a.LocalScale().x;
    Step(0.2f);
    EXPECT_EQ(a.LocalScale().x, frozen);
    EXPECT_EQ(completedA, 0);

    // Passing true applies the end value and fires OnComplete before the tween goes, although only
    // 0.7 s of its 1 s have passed.
    EXPECT_EQ(tweens.KillTarget(&b, true), 1);
    EXPECT_EQ(b.LocalScale(), Vector3(3.f));
    EXPECT_EQ(completedB, 1);
}

TEST_F(TweenTest, KillCompletingAYoyoEndsWhereTheLastPassEnds) {
    float v = 0.f;
    Tween even = Tweens::Float(0.f, 1.f, 1.f, [&](float x) { v = x; }).SetLoops(2, LoopType::Yoyo);
    Step(0.1f);
    // Two yoyo passes go 0 to 1 and back, so completing early has to land on 0 and not on the end
    // value 1. With three passes the last one runs forwards and ends on 1.
    even.Complete();
    EXPECT_EQ(v, 0.f);
    Tween odd = Tweens::Float(0.f, 1.f, 1.f, [&](float x) { v = x; }).SetLoops(3, LoopType::Yoyo);
    odd.Complete();  // also before the first advance
    EXPECT_EQ(v, 1.f);
}

TEST_F(TweenTest, KillAllFromACallbackStopsEveryOtherTween) {
    float other = 0.f;
    Tweens::Float(0.f, 1.f, 0.1f, [](float) {}).OnComplete([&] { tweens.KillAll(); });
    Tween later = Tweens::Float(0.f, 1.f, 1.f, [&](float x) { other = x; });
    Step(0.2f);
    EXPECT_FALSE(later.IsActive());
    // Read after the step in which KillAll ran, since the test leaves open whether the later tween
    // still wrote a value in that step. What counts is that nothing changes afterwards.
    float frozen = other;
    Step(0.2f);
    EXPECT_EQ(other, frozen);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenStopsByItselfWhenItsTargetIsDestroyed) {
    auto& o = Object();
    int completed = 0;
    Tween t = Tweens::Move(o, {0.f, 5.f, 0.f}, 1.f).OnComplete([&] { ++completed; });
    Step(0.5f);
    // Destroy comes first and FlushDestroyed later, so the tween is advanced once in between and
    // once after the flush. It has to end in the first of these, and the full second that follows
    // must not bring a late OnComplete.
    Destroy(o);
    Step(0.1f);  // must not touch the destroyed object (ASan watches)
    EXPECT_FALSE(t.IsActive());
    FlushDestroyed();
    Step(1.f);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesRun) {
    float scaled = 0.f, unscaled = 0.f;
    Tweens::Float(0.f, 1.f, 1.f, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
    Tweens::Float(0.f, 1.f, 1.f, [&](float x) { unscaled = x; })
        .SetEase(Ease::Linear)
        .SetUnscaled();
    // The first argument is scaled time, the second unscaled. Only the tween marked SetUnscaled
    // follows the second.
    tweens.Advance(0.f, 0.5f);  // what the ticker passes at time scale 0
    EXPECT_EQ(scaled, 0.f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
}

TEST_F(TweenTest, IntTweenCallsItsSetterOncePerStep) {
    std::vector<int> seen;
    Tweens::Int(0, 4, 1.f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // 110 steps of 0.01 s run a little past the 1 s duration. The setter is called when the
    // integer changes and not on each advance, so about a hundred frames leave five entries, the
    // start value 0 included.
    Step(0.01f, 110);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(TweenTest, JumpArcsAboveTheLineAndLandsOnTheEnd) {
    auto& o = Object();
    // The arguments after the end point are the height, the number of hops and the duration.
    // Halfway through a single hop the object is at the top of its arc, y = 3, and at x = 2 of 4.
    Tweens::Jump(o, {4.f, 0.f, 0.f}, 3.f, 1, 0.5f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_NEAR(o.Position().y, 3.f, 1e-4f);
    EXPECT_NEAR(o.Position().x, 2.f, 1e-4f);
    Step(0.25f);
    EXPECT_NEAR(o.Position().y, 0.f, 1e-4f);
    EXPECT_NEAR(o.Position().x, 4.f, 1e-4f);

    // The object already stands on the end point, so just the height changes. Two hops in 1 s make
    // the first one land at 0.5 s; a single hop would be at its peak there.
    Tweens::Jump(o, {4.f, 0.f, 0.f}, 1.f, 2, 1.f).SetEase(Ease::Linear);
    Step(0.5f);  // between the two hops
    EXPECT_NEAR(o.Position().y, 0.f, 1e-4f);
}

TEST_F(TweenTest, MoveTowardFollowsATargetThatMoves) {
    auto& o = Object();
    Vector3 goal{10.f, 0.f, 0.f};
    Tweens::MoveToward(
        o, [&] { return goal; }, 1.f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(o.Position().x, 5.f, 1e-4f);
    // The goal is asked for again on later steps, so the tween ends on the new point. Had it been
    // read once, x would finish at 10 and z at 0.
    goal = {0.f, 0.f, 20.f};
    Step(0.5f);
    EXPECT_NEAR(o.Position().z, 20.f, 1e-4f);
    EXPECT_NEAR(o.Position().x, 0.f, 1e-4f);
}

TEST_F(TweenTest, RotationTakesTheShortWayAndEndsExactly) {
    auto& o = Object();
    o.SetLocalRotation(Euler(0.f, 350.f, 0.f));
    Tweens::RotateLocal(o, Euler(0.f, 10.f, 0.f), 1.f).SetEase(Ease::Linear);
    // From 350 to 10 degrees the short way is 20 degrees and passes through 0 at half time. The
    // long way would pass through 180.
    Step(0.5f);
    EXPECT_NEAR(Angle(o.LocalRotation(), Identity()), 0.f, 0.05f);
    Step(0.5f);
    EXPECT_NEAR(Angle(o.LocalRotation(), Euler(0.f, 10.f, 0.f)), 0.f, 0.05f);
}

namespace {
// Tinted reads its colour through Color() and Label through GetColor(), and Fade has to accept
// both. The type is written Engine::Color because the member function Color hides the plain name
// inside this struct.
struct Tinted : Component {
    Engine::Color Color() const { return tint; }
    void SetColor(const Engine::Color& c) { tint = c; }
    Engine::Color tint = Engine::Color::White();
};
// No base class and no accessors: a public alpha field is enough for Fade.
struct Group {
    float alpha = 1.f;
};
struct Label {
    Engine::Color c = Engine::Color::White();
    Engine::Color GetColor() const { return c; }
    void SetColor(Engine::Color v) { c = v; }
};
struct Anchored {
    Vector2 p{0.f};
    Vector2 AnchoredPosition() const { return p; }
    void SetAnchoredPosition(Vector2 v) { p = v; }
};
}  // namespace

TEST_F(TweenTest, FadesWorkOnAnythingWithAColourOrAlphaAndKillByTheirTarget) {
    auto& img = Object().AddComponent<Tinted>();
    Group group;
    Tweens::Fade(img, 0.f, 1.f).SetEase(Ease::Linear);
    Tweens::Fade(group, 0.f, 1.f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(img.tint.a, 0.5f, 1e-5f);
    // Fading changes alpha alone and leaves the other channels as they were.
    EXPECT_EQ(img.tint.r, 1.f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-5f);
    EXPECT_EQ(tweens.KillTarget(&img), 1);  // a tween on a component is targeted at it
    EXPECT_EQ(tweens.KillTarget(&group), 1);

    Label label;
    Anchored rect;
    Tweens::Fade(label, 0.f, 1.f).SetEase(Ease::Linear);
    Tweens::MoveAnchored(rect, {200.f, 0.f}, 1.f).SetEase(Ease::Linear);
    Step(0.25f);
    // A quarter of the way: alpha goes from 1 to 0.75, and x from 0 to 50 of 200.
    EXPECT_NEAR(label.c.a, 0.75f, 1e-5f);
    EXPECT_NEAR(rect.p.x, 50.f, 1e-4f);
    tweens.KillAll();

    Tweens::ColorTo(img, Color::Red(), 1.f).SetEase(Ease::Linear);
    Step(1.f);
    // The earlier fade was killed at alpha 0.5, so an exact match shows that ColorTo sets alpha
    // along with the other channels.
    EXPECT_EQ(img.tint, Color::Red());
}

TEST_F(TweenTest, ShakeSequenceRotatesBackWaitsAndRepeats) {
    auto& o = Object();
    const Quaternion rest = o.LocalRotation();
    const Quaternion tilted = rest * AngleAxis(-30.f, Vec3::Forward);
    Tween seq = Tweens::Sequence()
                    .Append(Tweens::RotateLocal(o, tilted, 0.1f).SetEase(Ease::Linear))
                    .Append(Tweens::RotateLocal(o, rest, 0.1f).SetEase(Ease::Linear))
                    .AppendInterval(0.5f)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetUnscaled()
                    .SetTarget(&o);
    // 0.1 + 0.1 + 0.5 s: the length of one pass, without the endless loops.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.7f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the children play inside the sequence
    auto angle = [&] { return Angle(o.LocalRotation(), rest); };
    // Scaled time stays at 0 throughout. SetUnscaled on the sequence is enough for its children to
    // move, though none of them sets it.
    tweens.Advance(0.f, 0.1f);
    EXPECT_NEAR(angle(), 30.f, 0.1f);
    tweens.Advance(0.f, 0.05f);
    EXPECT_NEAR(angle(), 15.f, 0.1f);
    tweens.Advance(0.f, 0.05f);
    EXPECT_NEAR(angle(), 0.f, 0.1f);
    tweens.Advance(0.f, 0.5f);  // the wait, then the yoyo pass starts backwards
    EXPECT_NEAR(angle(), 0.f, 0.1f);
    // The backward pass starts at 0.7 s, and 0.6 s later it stands at 0.1 s, the moment when the
    // object is fully tilted.
    tweens.Advance(0.f, 0.6f);  // backwards through the wait and the rotation back
    EXPECT_NEAR(angle(), 30.f, 0.1f);
    EXPECT_TRUE(seq.IsActive());
    // The children animate the same object but are not counted, so one kill ends the whole
    // sequence.
    EXPECT_EQ(tweens.KillTarget(&o), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceCallbacksAndDelayedCallsFireOnceWhenReached) {
    std::vector<std::string> calls;
    Tweens::Sequence()
        .AppendCallback([&] { calls.push_back("start"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("middle"); })
        .AppendInterval(0.5f)
        .OnComplete([&] { calls.push_back("done"); });
    Tweens::DelayedCall(0.7f, [&] { calls.push_back("delayed"); });
    Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    // This step passes everything at once. The delayed call was due at 0.7 s and the sequence ends
    // at 1 s, yet "done" comes first: within one advance the tweens run in creation order, not by
    // due time.
    Step(2.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "middle", "done", "delayed"}));
}

TEST_F(TweenTest, AppendingToAStartedSequenceIsRefusedWithAMessage) {
    LogCapture log;
    Tween seq = Tweens::Sequence().AppendInterval(1.f);
    Step(0.1f);
    seq.Append(Tweens::Float(0.f, 1.f, 1.f, [](float) {}));
    EXPECT_TRUE(log.Contains("has not started"));
    // The refused child must not lengthen the sequence, which would then last 2 s.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.f);
}

TEST_F(TweenTest, CompletingASequenceAppliesEveryItemAndFiresItsCallbacks) {
    auto& o = Object();
    std::vector<std::string> calls;
    Tween seq =
        Tweens::Sequence()
            .Append(Tweens::MoveLocal(o, {1.f, 0.f, 0.f}, 1.f))
            .AppendCallback([&] { calls.push_back("between"); })
            .Append(Tweens::Scale(o, 3.f, 1.f).OnComplete([&] { calls.push_back("scaled"); }))
            .OnComplete([&] { calls.push_back("done"); });
    // Called before any advance, so each item still has to start, apply its end value and fire its
    // callbacks in the order of the sequence, with the sequence's own OnComplete last.
    seq.Complete();
    EXPECT_EQ(o.LocalPosition(), Vector3(1.f, 0.f, 0.f));
    EXPECT_EQ(o.LocalScale(), Vector3(3.f));
    EXPECT_EQ(calls, (std::vector<std::string>{"between", "scaled", "done"}));
    EXPECT_FALSE(seq.IsActive());
    Step(0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenLifetime, ShuttingTheApplicationDownKillsEveryTween) {
    auto& m = TweenManager::Instance();
    // Declared outside the block so that the handle outlives the application. The tween lasts 10 s
    // and is never advanced, so nothing but the shutdown can end it.
    Tween t;
    {
        Application app;
        t = Tweens::Float(0.f, 1.f, 10.f, [](float) {});
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(m.ActiveCount(), 0u);
}

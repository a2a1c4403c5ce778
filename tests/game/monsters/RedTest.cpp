/*
 * Builds a Red monster by hand on top of the shared monster fixture and drives it through its
 * signals: waiting, timeout, revive and win. SetUp wires the components, then activates the object
 * and calls Initialize, so each test starts from a finished monster in its calm look. The tests
 * advance game time with Seconds or Frames and read back the state machine, the bubble, the
 * materials and the two recorded events, camera focus and blood UI. The last test leaves Red aside
 * and checks a hunter's kill camera through activation, completion and revive.
 */
#include "MonstersFixture.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace MonstersTest;

namespace {

struct RedTest : MonstersFixture {
    Kestrune::Events::ObjectEvent focus;
    // Keeps the raised objects in order, so a test can check both how many focus requests came and
    // which pivot was asked for last.
    struct FocusLog : Kestrune::Events::IEventListener<Object*> {
        std::vector<Object*> seen;
        void OnEventRaised(Object* const& o) override { seen.push_back(o); }
    } focusLog;
    MaterialAsset mat;
    Red* red = nullptr;
    SceneObject* bubble = nullptr;

    void SetUp() override {
        MonstersFixture::SetUp();
        focus.AddListener(&focusLog);
        auto& o = S().CreateObject("Red");
        // The object stays inactive until the references below are set, so it does not go active
        // half wired.
        o.SetActive(false);
        o.SetPosition({0, 0, 8});
        auto& body = o.CreateChild("Body");
        Art::CreateBoneObjects(body, Art::HumanoidSkeleton());
        auto& animator = body.AddComponent<Animator>();
        animator.Setup(Art::HumanoidController(), Art::HumanoidSkeleton());
        animator.BindBones(&body);
        auto& skin = body.AddComponent<SkinnedMeshRenderer>();
        auto& head2 = o.CreateChild("Head2");
        bubble = &o.CreateChild("Bubble");
        // The freeze test expects this same 0.5 back as the scale of the shown bubble.
        bubble->SetLocalScale(Vector3(0.5f));
        auto& task = bubble->AddComponent<Cragwatch::UI::Task>();
        auto& agent = o.AddComponent<NavigationAgent>();
        red = &o.AddComponent<Red>();
        red->ticker = &ticker;
        red->tick = true;
        red->stat = &monsterStat;
        red->animator.Reset(&animator);
        red->agent.Reset(&agent);
        red->idleAnim = Art::States::Idle;
        red->walkAnim = Art::States::Walk;
        red->attackAnim = Art::States::Attack;
        red->goal = &goalVar;
        red->isMatchBegan = &isMatchBegan;
        red->cameraFocusEvent = &focus;
        red->task.Reset(&task);
        red->cameraPivot.Reset(&o.CreateChild("Pivot"));
        red->cameraPivot2.Reset(&o.CreateChild("Pivot2"));
        red->meshRenderer.Reset(&skin);
        red->mat = &mat;
        red->head2.Reset(&head2);
        red->bloodUIEvent = &bloodUI;
        o.SetActive(true);
        red->Initialize();
    }
    // A timeout changes all three parts: the material count drops from 2 to 1, the second head
    // appears and Attack turns true. Checking them together catches a revive that undoes only some
    // of them.
    bool Calm() const {
        return red->meshRenderer->MaterialCount() == 2 && !red->head2->ActiveSelf() && !red->Attack;
    }
};

}  // namespace

TEST_F(RedTest, RedStrollsOnlyOnceTheMatchHasBegunAndNeverInItsAttackPose) {
    struct Case {
        const char* name;
        bool began, timeout;
        float seconds;
        bool wandering;
    };
    const Case cases[] = {
        {"before the match", false, false, 12.f, false},
        {"match running", true, false, 5.2f, true},
        {"timed out", true, true, 12.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        isMatchBegan.SetValue(c.began);
        // Forces the idle state so that each case starts from the same place, whatever the one
        // before left behind. The timeout must come after this, or the change of state would
        // override it.
        red->GetStateMachine()->ChangeState<RedIdleState>();
        if (c.timeout) red->OnTimeout();
        bool walked = false;
        for (int i = 0; i < static_cast<int>(c.seconds / Dt); ++i) {
            Frames(1);
            // Remembers a stroll seen in any frame, since Red may have left the wandering state
            // again by the last one.
            walked = walked || InState<RedWanderingState>(*red);
        }
        EXPECT_EQ(walked, c.wandering);
        if (walked) {  // strolls around the goal, not around itself
            auto* w = red->GetStateMachine()->Find<RedWanderingState>();
            EXPECT_LE(glm::length(w->targetPosition - goal->Position()),
                      2.f * monsterStat.wanderingRadius);
        }
        red->OnRevive();
    }
}

TEST_F(RedTest, TheTaskBubbleShowsThreeSecondsInEightOnGameTimeAndFreezesAtScaleZero) {
    EXPECT_FALSE(bubble->ActiveSelf());
    red->OnWaiting();
    ASSERT_EQ(focusLog.seen.size(), 1u);
    EXPECT_EQ(focusLog.seen[0], red->cameraPivot.Get());
    struct Case {
        float at;  // seconds after OnWaiting
        bool shown;
    };
    // The bubble repeats every 8 s and shows for the first 3 s of each round: 8.3 s is 0.3 s into
    // the second round, so shown; 11.4 s is 3.4 s into it, so hidden.
    const Case cases[] = {{0.1f, true}, {2.9f, true},  {3.4f, false}, {7.9f, false},
                          {8.3f, true}, {10.9f, true}, {11.4f, false}};
    float now = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // The times in the table count from OnWaiting, so only the difference to the last check is
        // played.
        Seconds(c.at - now);
        now = c.at;
        EXPECT_EQ(bubble->ActiveSelf(), c.shown);
    }
    // Frozen: scaled time stands still, and so does the bubble.
    Seconds(16.3f - now);  // shown again from 16 s
    ASSERT_TRUE(bubble->ActiveSelf());
    Time::SetTimeScale(0.f);
    Seconds(10.f);
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_NEAR(bubble->LocalScale().x, 0.5f, 1e-3f);
    Time::SetTimeScale(1.f);
    // Game time resumes at 16.3 s and reaches 19.8 s, which is 3.8 s into the third round and past
    // its shown part.
    Seconds(3.5f);
    EXPECT_FALSE(bubble->ActiveSelf());
}

TEST_F(RedTest, TimeoutTurnsRedToItsAttackPoseUntilARevive) {
    EXPECT_TRUE(Calm());
    red->OnRevive();  // a caught player's revive: nothing to undo
    EXPECT_TRUE(Calm());
    red->OnWaiting();
    Seconds(1.f);
    red->OnTimeout();
    EXPECT_EQ(red->meshRenderer->MaterialCount(), 1u);  // the calm head's sub-mesh undrawn
    EXPECT_TRUE(red->head2->ActiveSelf());
    EXPECT_TRUE(red->Attack);
    EXPECT_FALSE(bubble->ActiveSelf());
    EXPECT_EQ(focusLog.seen.back(), red->cameraPivot2.Get());
    EXPECT_EQ(bloodLog.values, std::vector<int>{2});
    EXPECT_EQ(red->animator->CurrentStateName(0), Art::States::Attack);
    // Had the rhythm from OnWaiting kept running, this would be 10 s in, 2 s into the second
    // round, and the bubble would show.
    Seconds(9.f);
    EXPECT_FALSE(bubble->ActiveSelf());  // no bubble in the attack pose
    red->OnRevive();
    EXPECT_TRUE(Calm());
    EXPECT_TRUE(bubble->ActiveSelf());  // the bubble's rhythm starts again
    red->OnWin();
    EXPECT_FALSE(bubble->ActiveSelf());
    // Nine seconds after the revive would be 1 s into a second round, so a bubble that survived
    // the win would be visible here.
    Seconds(9.f);
    EXPECT_FALSE(bubble->ActiveSelf());
}

TEST_F(RedTest, TheKillCameraDetachesWhereItStandsAndComesBackToItsPlace) {
    auto& blue = MakeHunter<Blue>("Blue", {3, 0, 0}, 90.f);
    KillCamera& kc = *blue.killCamera;
    SceneObject& cam = kc.cam->Owner();
    SceneObject* holder = cam.Parent();
    const Vector3 local = cam.LocalPosition();
    EXPECT_FALSE(cam.ActiveSelf());
    kc.OnRevive();  // without an activation: the authored placement again
    EXPECT_EQ(cam.Parent(), holder);
    EXPECT_EQ(cam.LocalPosition(), local);
    kc.Activate();
    EXPECT_TRUE(cam.ActiveSelf());
    EXPECT_EQ(killCamCount.n, 1);
    // The world pose is taken while the camera is still attached, because OnComplete must keep it
    // when the parent is dropped.
    const Vector3 world = cam.Position();
    const Quaternion turn = cam.Rotation();
    kc.OnComplete();
    // A camera still parented to the monster would be carried along by this move.
    blue.Owner().SetPosition({9, 0, 9});  // the monster walks on; the shot stays put
    EXPECT_EQ(cam.Parent(), nullptr);
    EXPECT_NEAR(glm::length(cam.Position() - world), 0.f, 1e-4f);
    EXPECT_NEAR(glm::dot(cam.Rotation(), turn), 1.f, 1e-4f);
    kc.OnRevive();
    EXPECT_FALSE(cam.ActiveSelf());
    EXPECT_EQ(cam.Parent(), holder);
    // The monster has moved, so only the local placement can be compared with the start; the world
    // position is a different one now.
    EXPECT_NEAR(glm::length(cam.LocalPosition() - local), 0.f, 1e-5f);
}

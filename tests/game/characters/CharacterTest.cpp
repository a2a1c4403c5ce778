/*
 * Exercises MovableCharacter against real engine parts: enemy searches through walls, chance-based
 * smartness, footsteps, the view cone, walking and animation. SearchTest places a hunter at the
 * origin and refills a shared enemy list for each case, while the other tests wire one character
 * by hand. The usual order is to assign stats, collections and component references first and then
 * call Initialize or re-enable the character, since that is when they take effect. Results are
 * read back from the engine objects, such as the agent, the animator or the count of active
 * voices.
 */
#include <vector>

#include "CharactersFixture.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/characters/MovableCharacter.h"

using namespace CharactersTest;

namespace {
// An enemy that can be made untargetable (hidden in a box, jumping, ...).
class Prey : public MovableCharacter {
public:
    bool targetable = true;
    bool CanBeTargeted() const override { return targetable; }
};

// The prey vector keeps the order in which characters join the enemy list, so an index in the
// tables is also a position in that list. The pointers are not owned; the scene holds the objects.
struct SearchTest : CharactersFixture {
    CharacterStat stat;
    CharacterCollection enemies;
    MovableCharacter* hunter = nullptr;
    std::vector<Prey*> prey;

    void SetUp() override {
        CharactersFixture::SetUp();
        stat.viewRadius = 10.f;
        // A full circle of view takes direction out of the searches, leaving only the radius of 10
        // and the walls to hide an enemy.
        stat.viewAngle = 360.f;
        hunter = &S().CreateObject("Hunter").AddComponent<MovableCharacter>();
        hunter->stat = &stat;
        hunter->enemyCollection = &enemies;
        hunter->fieldOfView.Reset(fov);
        // The wall covers x from 2.75 to 3.25 and z from -1 to 1. It blocks the line from the
        // hunter to (5, 0, 0) but not the one along +z.
        Wall("High", {3, 1, 0}, {0.5f, 2, 2}, highWall);
    }
    void Place(const std::vector<Vector3>& at, const std::vector<bool>& targetable) {
        // The old prey are destroyed before their pointers are dropped, so a case never searches
        // the characters of the one before.
        for (Prey* p : prey) Destroy(p->Owner());
        prey.clear();
        for (size_t i = 0; i < at.size(); ++i) {
            auto& p = S().CreateObject("Prey").AddComponent<Prey>();
            p.Owner().SetPosition(at[i]);
            // A list shorter than the positions leaves the rest targetable, which is why most
            // cases can pass an empty one.
            p.targetable = i < targetable.size() ? targetable[i] : true;
            p.allyCollection = &enemies;  // joins the list when its variables are bound
            // AddComponent enabled the character while it had no list yet. Switching it off and on
            // repeats that step with allyCollection set.
            p.SetEnabled(false);
            p.SetEnabled(true);
            prey.push_back(&p);
        }
    }
    // Null and characters outside the prey list both give -1, which the tables use for no result.
    int IndexOf(const Character* c) const {
        for (size_t i = 0; i < prey.size(); ++i)
            if (prey[i] == c) return static_cast<int>(i);
        return -1;
    }
};
}  // namespace

// Walking from the end shows in two ways. At equal distances of 4 the later enemy wins, and the
// search for any visible enemy returns index 1 at distance 9 although index 0 is only 2 away.
// Height counts too: (0, 3.5, -2) is about 4.03 away and loses to 4, while on the flat it would be
// 2 and win. Plain nearest ignores sight, so an enemy 12 away is still found beyond the view
// radius of 10.
TEST_F(SearchTest, SearchesWalkFromTheLastMemberAndTiesGoToTheLaterOne) {
    struct Case {
        const char* name;
        std::vector<Vector3> at;
        std::vector<bool> targetable;
        int nearest, nearestSeen, anySeen;  // index, -1: none
    };
    const Case cases[] = {
        {"empty list", {}, {}, -1, -1, -1},
        {"equal distances", {{0, 0, 4}, {-4, 0, 0}}, {}, 1, 1, 1},
        {"equal, the later one hidden", {{0, 0, 4}, {-4, 0, 0}}, {true, false}, 0, 0, 0},
        {"nobody targetable", {{0, 0, 4}, {-4, 0, 0}}, {false, false}, -1, -1, -1},
        {"nearest behind the wall", {{5, 0, 0}, {0, 0, 7}}, {}, 0, 1, 1},
        {"any visible is not the nearest", {{0, 0, 2}, {0, 0, 9}}, {}, 0, 0, 1},
        {"out of sight range", {{0, 0, 12}}, {}, 0, -1, -1},
        {"nearest counts height", {{0, 0, 4}, {0, 3.5f, -2}}, {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.at, c.targetable);
        // Later indexes mean nothing if the list holds leftovers, so a wrong count ends the test
        // at once.
        ASSERT_EQ(enemies.Count(), c.at.size());
        EXPECT_EQ(IndexOf(hunter->GetNearestEnemy()), c.nearest);
        EXPECT_EQ(IndexOf(hunter->GetNearestEnemyCanSee()), c.nearestSeen);
        EXPECT_EQ(IndexOf(hunter->GetCanSeeEnemy()), c.anySeen);
        bool any = false;
        for (Prey* p : prey) any = any || p->targetable;
        EXPECT_EQ(hunter->IsThereEnemyCanBeTargeted(), any);
        // The pick may be any member, so the test checks only that it is targetable, and that null
        // comes back when nobody is.
        Character* r = hunter->GetRandomEnemy();
        if (any) {
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->CanBeTargeted());
        } else {
            EXPECT_EQ(r, nullptr);
        }
    }
    Place({}, {});
    EXPECT_EQ(enemies.Count(), 0u);  // a disabled character leaves its list
}

TEST_F(SearchTest, SmartnessIsADrawStrictlyBelowIq) {
    struct Case {
        float iq;
        int minSmart, maxSmart;  // of 200 draws
    };
    // At iq 0 even a draw of 0 must fail, and at iq 1 each draw must pass. At 0.5 about 100 of 200
    // are expected, and the margin of 40 is more than five standard deviations wide.
    const Case cases[] = {{0.f, 0, 0}, {1.f, 200, 200}, {0.5f, 60, 140}};
    // A fixed seed makes the middle case give the same count on each run.
    Random::Shared().Seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iq);
        stat.iq = c.iq;
        int smart = 0;
        for (int i = 0; i < 200; ++i) smart += hunter->IsSmartEnough() ? 1 : 0;
        EXPECT_GE(smart, c.minSmart);
        EXPECT_LE(smart, c.maxSmart);
    }
}

TEST_F(CharactersFixture, FootstepsFollowTheGroundUnderTheCharacter) {
    const int floorLayer = Layers::Register("Floor");
    struct Floor {
        float x;
        int layer;
        bool marked;
        GroundType type;
    };
    const Floor floors[] = {
        {0, floorLayer, true, GroundType::Grass},  {10, floorLayer, true, GroundType::Cement},
        {20, floorLayer, true, GroundType::Metal}, {30, floorLayer, false, GroundType::Grass},
        {50, highWall, true, GroundType::Metal},  // a floor on a layer footsteps ignore
        {60, floorLayer, true, GroundType::Dirt},
    };
    for (const Floor& f : floors) {
        // The box is 1 high and centred at -0.5, so its top lies at 0 and a character's y is its
        // height above the floor. Floors are 8 wide: those at 30 and 50 end at 34 and 46, leaving
        // nothing under x = 40.
        auto& o = Wall("Floor", {f.x, -0.5f, 0}, {8, 1, 8}, f.layer);
        if (f.marked) o.AddComponent<Ground>().groundType = f.type;
    }
    AudioClipCollection grass, cement, dirt, metal;
    auto& ch = S().CreateObject("Walker").AddComponent<MovableCharacter>();
    // Only the Floor layer is searched, so the metal floor on the wall layer at x = 50 goes
    // unnoticed.
    ch.groundLayer = LayerMask::Of(floorLayer);
    ch.grassFootAudioCollection = &grass;
    ch.cementFootAudioCollection = &cement;
    ch.dirtFootAudioCollection = &dirt;
    ch.metalFootAudioCollection = &metal;
    struct Case {
        const char* name;
        Vector3 at;
        GroundType ground;
        AudioClipCollection* sounds;
    };
    const Case cases[] = {
        {"grass", {0, 0, 0}, GroundType::Grass, &grass},
        {"cement", {10, 0, 0}, GroundType::Cement, &cement},
        {"metal", {20, 0, 0}, GroundType::Metal, &metal},
        {"dirt", {60, 0, 0}, GroundType::Dirt, &dirt},
        {"unmarked floor", {30, 0, 0}, GroundType::Dirt, &dirt},
        {"nothing below", {40, 0, 0}, GroundType::Dirt, &dirt},
        {"floor too far below", {0, 9.5f, 0}, GroundType::Dirt, &dirt},
        {"floor just in reach", {0, 8.5f, 0}, GroundType::Grass, &grass},
        {"floor on another layer", {50, 0, 0}, GroundType::Dirt, &dirt},
    };
    // Dirt is the fallback for an unmarked floor, a floor out of reach and no floor at all. The
    // heights 8.5 and 9.5 bracket the reach of the downward search without fixing its exact
    // length.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ch.Owner().SetPosition(c.at);
        EXPECT_EQ(ch.CheckGround(), c.ground);
        EXPECT_EQ(ch.FootCollection(ch.CheckGround()), c.sounds);
    }
}

TEST_F(CharactersFixture, AFootEventOfTheAnimationPlaysOneStep) {
    auto& audio = AudioSystem::Instance();
    audio.OpenNull();
    AudioClipCollection dirt;
    // 80000 samples at 8000 per second last 10 s, so the first step still counts as an active
    // voice when later ones are checked.
    dirt.audioClips.push_back(AudioClip::Make("step", 8000, 1, std::vector<float>(80000, 0.1f)));
    auto& o = S().CreateObject("Walker");
    auto& relay = o.AddComponent<AnimatorEventListener>();
    auto& source = o.AddComponent<AudioSource>();
    o.SetActive(false);  // wire before the character listens
    auto& ch = o.AddComponent<MovableCharacter>();
    ch.animatorEventListener.Reset(&relay);
    ch.audioSource.Reset(&source);
    ch.dirtFootAudioCollection = &dirt;
    o.SetActive(true);
    // The audio system is shared by the whole process, so the checks count voices relative to this
    // value.
    int before = audio.ActiveVoices();
    EXPECT_TRUE(relay.Relay("OnFoot"));
    EXPECT_EQ(audio.ActiveVoices(), before + 1);
    ch.SetEnabled(false);  // no longer listening
    relay.OnFoot();
    EXPECT_EQ(audio.ActiveVoices(), before + 1);
    // Exactly one more voice shows that enabling again subscribes once; a leftover subscription
    // would play two.
    ch.SetEnabled(true);
    relay.OnFoot();
    EXPECT_EQ(audio.ActiveVoices(), before + 2);
    EXPECT_FALSE(relay.Relay("OnNothing"));
    audio.Close();
}

TEST_F(CharactersFixture, TheConeFollowsTheCharacterAtGroundLevelUntilDetached) {
    CharacterStat stat;
    stat.viewRadius = 7.f;
    stat.viewAngle = 100.f;
    stat.attackRadius = 1.5f;
    auto& body = S().CreateObject("Body");
    auto& eye = body.CreateChild("Eye");
    auto& cone = MakeFov(eye);
    auto& ch = body.AddComponent<MovableCharacter>();
    ch.stat = &stat;
    ch.fieldOfView.Reset(&cone);
    ch.Initialize();
    // At the root the eye no longer inherits the body's transform, so from here on it moves only
    // when Tick places it.
    EXPECT_EQ(eye.Parent(), nullptr);  // lives at the scene root now
    EXPECT_EQ(cone.viewRadius, 7.f);
    EXPECT_EQ(cone.viewAngle, 100.f);
    EXPECT_EQ(cone.attackRadius, 1.5f);
    body.SetPosition({2, 1.5f, 3});
    body.SetRotation(Euler(0, 90, 0));
    ch.Tick();
    // The body is at height 1.5, but with fovStayOnZero still on the cone is laid at height 0.
    EXPECT_NEAR(glm::length(eye.Position() - Vector3(2, 0, 3)), 0.f, 1e-5f);
    EXPECT_NEAR(CompassAngle(eye.Forward()), 90.f, 1e-3f);
    ch.fovStayOnZero = false;
    ch.Tick();
    EXPECT_NEAR(eye.Position().y, 1.5f, 1e-5f);
    // Once detached, the eye keeps x = 2 while the body goes to 9. After AttachFov the next Tick
    // brings it over.
    ch.DetachFov();
    body.SetPosition({9, 0, 9});
    ch.Tick();
    EXPECT_NEAR(eye.Position().x, 2.f, 1e-5f);
    ch.AttachFov();
    ch.Tick();
    EXPECT_NEAR(eye.Position().x, 9.f, 1e-5f);
}

TEST_F(CharactersFixture, TheAgentTakesTheStatWalksAndArrives) {
    NavMeshGeometry floor;
    floor.AddQuad({-10, 0, -10}, {10, 0, 10});
    // Both the walk and the wander targets need a baked mesh, so a failed bake stops the test
    // here.
    ASSERT_TRUE(NavigationSystem::Instance().Bake(floor));
    CharacterStat stat;
    stat.stoppingDistance = 0.4f;
    stat.acceleration = 20.f;
    stat.wanderingRadius = 3.f;
    auto& o = S().CreateObject("Walker");
    auto& agent = o.AddComponent<NavigationAgent>();
    auto& ch = o.AddComponent<MovableCharacter>();
    ch.stat = &stat;
    ch.agent.Reset(&agent);
    ch.Initialize();
    EXPECT_EQ(agent.AngularSpeed(), 720.f);
    EXPECT_EQ(agent.StoppingDistance(), 0.4f);
    EXPECT_EQ(agent.Acceleration(), 20.f);
    EXPECT_TRUE(agent.UpdateRotation());

    ch.Rotate(Vector3(0.f));  // a zero direction turns nothing but hands rotation to code
    EXPECT_FALSE(agent.UpdateRotation());
    EXPECT_EQ(o.Rotation(), Identity());
    // Moving gives rotation back to the agent, undoing what Rotate did just above.
    ch.MovePosition({0, 0, 5}, 4.f, 0.5f);
    EXPECT_TRUE(agent.UpdateRotation());
    EXPECT_FALSE(ch.IsReachDestination());  // the path is still being planned
    // The limit of 180 frames is 6 s of game time. A walk that never arrives then fails the next
    // check instead of looping forever.
    for (int i = 0; i < 180 && !ch.IsReachDestination(); ++i) app.RunFrame(1.f / 30.f);
    EXPECT_TRUE(ch.IsReachDestination());
    EXPECT_NEAR(glm::length(o.Position() - Vector3(0, 0, 5)), 0.f, 0.7f);

    // Wander targets land on the mesh within reach; off the mesh the raw point comes back.
    Random::Shared().Seed(3);
    for (int i = 0; i < 20; ++i) {
        Vector3 t = MovableCharacter::GetWanderTarget({0, 0, 0}, 3.f);
        // Snapping to the mesh may shift a point, so the bound is 6, twice the radius. The raw
        // point further down gets no such room and must stay within 3.
        EXPECT_LE(glm::length(Vector3(t.x, 0, t.z)), 6.f);
        NavMeshHit hit;
        // Sampling again with a reach of only 0.05 succeeds just when the target already lies on
        // the mesh.
        EXPECT_TRUE(NavigationSystem::Instance().SamplePosition(t, hit, 0.05f));
    }
    Vector3 far = MovableCharacter::GetWanderTarget({100, 0, 100}, 3.f);
    EXPECT_LE(glm::length(far - Vector3(100, 0, 100)), 3.f + 1e-4f);
}

TEST_F(CharactersFixture, PlayAnimSwitchesOrFadesDropsRootMotionAndAnnouncesIdle) {
    AnimatorController controller;
    controller.AddLayer("Base");
    controller.AddState(0, "walk", nullptr);
    controller.AddState(0, "idle", nullptr);
    controller.AddBehaviour(0, "idle", std::make_unique<AnimatorIntoIdleStateListener>());
    Skeleton skeleton;
    skeleton.AddBone("root", -1, {});
    auto& body = S().CreateObject("Body");
    auto& model = body.CreateChild("Model");
    auto& animator = model.AddComponent<Animator>();
    animator.Setup(controller, skeleton);
    auto& relay = model.AddComponent<AnimatorEventListener>();
    int idles = 0;
    relay.OnIntoIdleStateEvent.Add([&] { ++idles; });
    auto& ch = body.AddComponent<MovableCharacter>();
    ch.animator.Reset(&animator);
    animator.Update(0.f);
    // Whatever the first update announced is discarded, so idlesAfter counts only entries caused
    // by the cases, added up from case to case: 1, 1, 2.
    idles = 0;

    struct Case {
        const char* state;
        bool fade, rootMotion;
        bool fading;
        int idlesAfter;
    };
    const Case cases[] = {
        {"idle", false, false, false, 1},
        {"walk", true, true, true, 1},
        {"idle", true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // PlayAnim moves the model back to its local origin only if root motion was on. In the
        // first and third cases it is off, and the offset of (0.3, 0, 0.2) must survive.
        animator.SetApplyRootMotion(c.rootMotion);
        model.SetLocalPosition({0.3f, 0, 0.2f});
        ch.PlayAnim(c.state, c.fade, 0);
        // The new state is reported straight after PlayAnim, even while a fade into it is still
        // running.
        EXPECT_EQ(animator.CurrentStateName(0), c.state);
        EXPECT_EQ(animator.IsInTransition(0), c.fading);
        EXPECT_EQ(model.LocalPosition() == Vector3(0.f), c.rootMotion);
        // Idle is announced from the animator's update, so a short one is needed before counting.
        animator.Update(0.01f);
        EXPECT_EQ(idles, c.idlesAfter);
    }
}

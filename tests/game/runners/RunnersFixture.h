// A headless match floor for runners: a walkable square, the shared assets a match wires
// (boxes, tunnels, goal, phase flags, events, the joystick record), a goal, and runners and
// monsters made in code on the humanoid rig with its real clips (the box-open event comes
// from the clip, as in a match).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/art/HumanoidClips.h"
#include "content/art/HumanoidRig.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/time/Time.h"
#include "framework/core/Ticker.h"
#include "game/characters/FieldOfView.h"
#include "game/runners/AIStates.h"
#include "game/runners/PlayerStates.h"
#include "game/runners/Runner.h"

namespace RunnersTest {

using namespace Engine;
using namespace Cragwatch;
using Cragwatch::Characters::Character;
using Cragwatch::Characters::CharacterCollection;
using Cragwatch::Characters::CharacterStat;

// Listener that tallies raises in n. A one-argument event also has its payload appended to values,
// so that argument must convert to std::string; for any other number of arguments values stays
// empty.
template <class... T>
struct Count : Kestrune::Events::IEventListener<T...> {
    int n = 0;
    std::vector<std::string> values;
    void OnEventRaised(const T&... v) override {
        ++n;
        if constexpr (sizeof...(T) == 1) values.push_back(v...);
    }
};

// Stands where it is put; seen by runners and always a target.
class Monster : public Character {};

// Tests place objects with the Make methods and then step time with Frames or Seconds. MakeRunner
// also runs one frame itself. The collections held here link runners with boxes, tunnels and
// monsters, so a maker has to hand its object the matching collection.
struct RunnersFixture : ::testing::Test {
    static constexpr float Dt = 1.f / 50.f;
    int wallLayer = -1;
    Kestrune::Core::Ticker ticker;
    CharacterStat stat;
    CharacterCollection runners, monsters;
    CollectBoxCollection boxes;
    TunnelCollection tunnels;
    GoalVariable goalVar;
    Kestrune::Variables::BooleanVariable isMatchBegan, isMatchEnd;
    Kestrune::Variables::IntegerVariable goalCount, collected;
    Kestrune::Events::Event dead, thrown, done;
    Kestrune::Events::StringEvent messages;
    Kestrune::Input::InputHandlerDataVariable input;
    Kestrune::Input::InputHandlerDataPtr stick =
        std::make_shared<Kestrune::Input::InputHandlerData>();
    Goal* goal = nullptr;
    // Runners get raw pointers to these. Each status is allocated on its own, so growing the
    // vector doesn't move it.
    std::vector<std::unique_ptr<RunnerStatus>> statuses;
    Count<> deadCount, thrownCount;
    Count<std::string> messageLog;
    // Last, so that its objects go before the assets they point at.
    Application app{ApplicationConfig{Dt, 8}};

    void SetUp() override {
        // The layer registry is process-wide, so it is emptied before "Wall" is registered;
        // MakeRunner later builds its masks from the index kept in wallLayer.
        Layers::Reset();
        wallLayer = Layers::Register("Wall");
        Layers::Register("Ragdoll");
        Random::Shared().Seed(7);
        NavMeshGeometry floor;
        // One flat quad, 40 by 40 units at height 0, is the whole baked area; a position beyond 20
        // on x or z is off it.
        floor.AddQuad({-20, 0, -20}, {20, 0, 20});
        // A failed bake ends SetUp here, and GoogleTest then skips the test body.
        ASSERT_TRUE(NavigationSystem::Instance().Bake(floor));
        stat.iq = 1.f;
        stat.walkSpeed = 2.f;
        stat.runSpeed = 5.f;
        stat.viewRadius = 8.f;
        stat.viewAngle = 90.f;
        stat.stoppingDistance = 0.1f;
        stat.wanderingRadius = 5.f;
        stat.attackRadius = 1.5f;
        stat.acceleration = 100.f;
        input.SetValue(stick);
        goalCount.SetValue(5);
        dead.AddListener(&deadCount);
        thrown.AddListener(&thrownCount);
        messages.AddListener(&messageLog);
        auto& g = S().CreateObject("Goal");
        g.SetPosition({0, 0, 10});
        goal = &g.AddConfiguredComponent<Goal>([&](Goal& c) {
            c.goal = &goalVar;
            c.goalItemCount = &goalCount;
            c.collectedGoalItemCount = &collected;
            c.collectDoneEvent = &done;
            c.radius = 3.f;
        });
        goal->Initialize();
    }
    // Time scale and layers outlive the fixture, so they are put back to keep one test's changes
    // out of the next.
    void TearDown() override {
        Time::SetTimeScale(1.f);
        Layers::Reset();
    }

    Scene& S() { return app.Scenes().ActiveScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(Dt);
    }
    // Adds half a frame before truncating, which rounds to the nearest frame: 0.3 s is 15 frames
    // even when the division lands just below 15.
    void Seconds(float s) { Frames(static_cast<int>(s / Dt + 0.5f)); }
    void Stick(float x, float y) { stick->Direction = Vector2(x, y); }

    // Adds the parts and references first, then runs a frame for start-up, then sets stack
    // capacity, role and status. SetUp must have run, since wallLayer is -1 before it and goes
    // into the sight masks.
    Runner& MakeRunner(const std::string& name, Vector3 at, bool player, int capacity = 1) {
        auto& o = S().CreateObject(name);
        // Kept inactive during assembly, so that start-up can't meet a runner with unset
        // references.
        o.SetActive(false);
        o.SetPosition(at);
        auto& agent = o.AddComponent<NavigationAgent>();
        agent.SetRadius(0.4f);
        auto& body = o.CreateChild("Body");
        Art::CreateBoneObjects(body, Art::HumanoidSkeleton());
        auto& animator = body.AddComponent<Animator>();
        animator.Setup(Art::HumanoidController(), Art::HumanoidSkeleton());
        animator.BindBones(&body);
        auto& listener = body.AddComponent<Characters::AnimatorEventListener>();
        auto& slot = o.CreateChild("PickupSlot");
        slot.SetLocalPosition({0, 2.2f, 0});
        auto& hide = o.CreateChild("HideBox");
        auto& accessory = o.CreateChild("Cap");
        // The eye is a root object rather than a child, so switching the runner off or on leaves
        // it alone.
        auto& eye = S().CreateObject(name + "Eye");
        auto& fov = eye.AddComponent<Characters::FieldOfView>();
        fov.highWallMask = LayerMask::Of(wallLayer);
        fov.allWallMask = LayerMask::Of(wallLayer);
        auto& r = o.AddComponent<Runner>();
        r.ticker = &ticker;
        r.tick = true;
        r.lateTick = true;
        r.initOnStart = true;
        r.stat = &stat;
        r.allyCollection = &runners;
        r.enemyCollection = &monsters;
        r.animator.Reset(&animator);
        r.animatorEventListener.Reset(&listener);
        r.agent.Reset(&agent);
        r.fieldOfView.Reset(&fov);
        r.idleAnim = Art::States::Idle;
        r.runAnim = Art::States::Run;
        r.walkAnim = Art::States::Walk;
        r.openBoxAnim = Art::States::OpenBox;
        r.closeBoxAnim = Art::States::CloseBox;
        r.carryAnim = Art::States::Carry;
        r.idleBoxAnim = Art::States::IdleBox;
        r.runBoxAnim = Art::States::RunBox;
        r.catchAnim = Art::States::Catch;
        r.dragAnim = Art::States::Drag;
        r.flashlightAnim = Art::States::Flashlight;
        r.pickupSlot.Reset(&slot);
        r.hideBox.Reset(&hide);
        r.stuffsHideOnOpenBox = {Ref<SceneObject>(&accessory)};
        r.inputHandlerData = &input;
        r.collectBoxCollection = &boxes;
        r.tunnelCollection = &tunnels;
        r.goal = &goalVar;
        r.isMatchBegan = &isMatchBegan;
        r.isMatchEnd = &isMatchEnd;
        r.deadEvent = &dead;
        r.throwEvent = &thrown;
        r.messageEvent = &messages;
        o.SetActive(true);
        // Steps the entire scene by Dt, so runners made earlier also advance 0.02 s whenever
        // another is added.
        Frames(1);
        r.SetSteal(false);
        r.SetStackCapacity(capacity);
        if (player)
            r.SetAsPlayer(&stat, false);
        else
            r.SetAsAI(&stat, false);
        statuses.push_back(
            std::make_unique<RunnerStatus>(player, name, Status::Playing, nullptr, 0.f));
        r.SetStatus(statuses.back().get());
        return r;
    }

    CollectBox& MakeBox(Vector3 at) {
        auto& o = S().CreateObject("Box");
        o.SetPosition(at);
        auto& visual = o.CreateChild("Visual");
        return o.AddConfiguredComponent<CollectBox>([&](CollectBox& b) {
            b.collectBoxCollection = &boxes;
            b.visual.Reset(&visual);
        });
    }

    // The tunnels point at each other, so the links can be set only once both exist; other is
    // still unset while each configure callback runs. The pair comes back in argument order.
    std::pair<Tunnel*, Tunnel*> MakeTunnelPair(Vector3 a, Vector3 b) {
        auto& oa = S().CreateObject("TunnelA");
        oa.SetPosition(a);
        auto& ob = S().CreateObject("TunnelB");
        ob.SetPosition(b);
        auto& ta =
            oa.AddConfiguredComponent<Tunnel>([&](Tunnel& t) { t.tunnelCollection = &tunnels; });
        auto& tb =
            ob.AddConfiguredComponent<Tunnel>([&](Tunnel& t) { t.tunnelCollection = &tunnels; });
        ta.other.Reset(&tb);
        tb.other.Reset(&ta);
        return {&ta, &tb};
    }

    // The monster's ally collection is the very one MakeRunner hands out as enemyCollection, and
    // that shared list is how runners come to know of it.
    Monster& MakeMonster(Vector3 at) {
        auto& o = S().CreateObject("Monster");
        o.SetPosition(at);
        return o.AddConfiguredComponent<Monster>([&](Monster& m) { m.allyCollection = &monsters; });
    }

    // True when the current state is a StateT or derives from it. With no current state the cast
    // yields null and the answer is false, but the state machine itself must exist.
    template <class StateT>
    static bool In(const Runner& r) {
        return dynamic_cast<StateT*>(r.GetStateMachine()->CurrentState()) != nullptr;
    }
};

}  // namespace RunnersTest

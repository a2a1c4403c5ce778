/*
 * Moves colliders in and out of a trigger zone, steps the physics and compares the callbacks heard
 * with expected lists of strings. Listeners attached through Listen add to one shared event list,
 * so the order across objects is checked as well as the content. The trigger tests drain that list
 * after each action, which ties every expectation to the steps just taken. The solid contact test
 * uses the bare fixture, without the zone, and reads the list directly.
 */
#include "PhysicsFixture.h"

using namespace PhysicsTest;

namespace {
using Events = std::vector<std::string>;

// A trigger zone "Zone" and a ball "Ball" moved in and out by its transform.
struct TriggerTest : PhysicsFixture {
    SceneObject* zone = nullptr;
    SceneObject* ball = nullptr;
    void SetUp() override {
        PhysicsFixture::SetUp();
        zone = &Box("Zone", {0, 0, 0}, {2, 2, 2}, Layers::Default, true);
        ball = &Ball("Ball", {10, 0, 0}, 0.5f);
        Listen(*zone);
        Listen(*ball);
        // This step runs with the ball far outside, at x = 10 against a zone that ends at x = 1,
        // so tests start from a settled world with no pair.
        Step();
    }
    Events Take() {
        // Swapping with an empty list returns the events and clears them in one go; a second call
        // without new events returns an empty list.
        Events e;
        e.swap(events);
        return e;
    }
};
}  // namespace

TEST_F(TriggerTest, EnterStayExitReachBothSidesInOrder) {
    EXPECT_TRUE(Take().empty());
    ball->SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)"}));
    // The step that raised the enter raised no stay; stays begin with the next step, one round per
    // step, so two steps give four entries.
    Step(2);
    EXPECT_EQ(Take(), (Events{"Zone.TriggerStay(Ball)", "Ball.TriggerStay(Zone)",
                              "Zone.TriggerStay(Ball)", "Ball.TriggerStay(Zone)"}));
    ball->SetPosition({10, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"Zone.TriggerExit(Ball)", "Ball.TriggerExit(Zone)"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, BoundingBoxesThatOverlapWithoutTouchingRaiseNothing) {
    // The ball's box corner reaches into the zone's box, the ball itself does not.
    ball->SetPosition({1.4f, 1.4f, 1.4f});
    // The ball's box starts at 1.4 - 0.5 = 0.9, inside the zone's limit of 1. The nearest zone
    // point is the corner (1, 1, 1), 0.4 * sqrt(3) = 0.69 away, more than the radius of 0.5.
    Step(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, LeavingByDisableOrDestroyRaisesExitAtOnce) {
    struct Case {
        const char* name;
        void (*leave)(SceneObject& ball);
        Events expected;
    };
    const Case cases[] = {
        {"collider disabled",
         [](SceneObject& b) { b.GetComponent<Collider>()->SetEnabled(false); },
         {"Zone.TriggerExit(Ball)", "Ball.TriggerExit(Zone)"}},
        // The ball's own listener goes down with its object: only the zone hears of it.
        {"object deactivated",
         [](SceneObject& b) { b.SetActive(false); },
         {"Zone.TriggerExit(Ball)"}},
        {"object destroyed", [](SceneObject& b) { Destroy(b); }, {"Zone.TriggerExit(Ball)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball = &Ball("Ball", {0.5f, 0, 0}, 0.5f);
        // Tells after the case whether the object still exists: the destroy case has already
        // removed it, the other two leave it to the cleanup below.
        Ref<SceneObject> alive(ball);
        Listen(*ball);
        Step();
        ASSERT_EQ(Take(), (Events{"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)"}));
        c.leave(*ball);
        // No step runs between leaving and this check, so the exit has to come from the disabling,
        // deactivating or destroying call itself.
        EXPECT_EQ(Take(), c.expected);
        Step(2);
        EXPECT_TRUE(Take().empty()) << "no stay or second exit after leaving";
        if (alive) Destroy(*alive);
        // Drops whatever the cleanup raised, so the next case starts with an empty list.
        Take();
    }
}

TEST_F(TriggerTest, ACallbackThatDisablesTheOtherSideEndsItsPairCleanly) {
    // A door-like zone switches the entering collider off from inside its enter callback.
    struct Closer : Component, ICollisionListener {
        std::vector<std::string>* out = nullptr;
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    zone->AddComponent<Closer>();
    ball->SetPosition({0.5f, 0, 0});
    Step();
    // The ball goes off before its own turn, so it hears no enter, yet both sides still get the
    // exit within the same step.
    EXPECT_EQ(Take(), (Events{"Zone.TriggerEnter(Ball)", "Zone.TriggerExit(Ball)",
                              "Ball.TriggerExit(Zone)"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, SeveralPairsComeInRegistrationOrder) {
    auto& second = Ball("Second", {0, 0.5f, 0}, 0.5f);
    Listen(second);
    ball->SetPosition({0.5f, 0, 0});
    // Both balls enter in this one step. They also overlap each other, with centres 0.71 apart and
    // radii adding up to 1, but the expected list has no event for that pair.
    Step();
    EXPECT_EQ(Take(), (Events{"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)",
                              "Zone.TriggerEnter(Second)", "Second.TriggerEnter(Zone)"}));
}

TEST_F(PhysicsFixture, SolidContactsRaiseCollisionEventsWithTheContactNormal) {
    auto& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    // The crate's underside starts at 0.6 - 0.5 = 0.1 above the floor's top at 0, so it has to
    // fall before the contact begins.
    auto& crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    Recorder& onCrate = Listen(crate);
    Listen(floor);
    Step(30);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Floor.CollisionEnter(Crate)");
    EXPECT_EQ(events[1], "Crate.CollisionEnter(Floor)");
    EXPECT_EQ(events.back(), "Crate.CollisionStay(Floor)");
    EXPECT_NEAR(onCrate.lastNormal.y, 1.f, 1e-3f);  // pointing from the floor to the crate
    events.clear();
    crate.GetComponent<Rigidbody>()->SetVelocity({0, 20, 0});
    Step(3);
    // A search instead of a full list leaves open in which of the three steps the contact ends.
    EXPECT_NE(std::find(events.begin(), events.end(), "Crate.CollisionExit(Floor)"), events.end());
}

TEST_F(TriggerTest, ShapesWhollyInsideAZoneStayInsideIt) {
    struct Case {
        const char* name;
        void (*shape)(SceneObject&);
    };
    const Case cases[] = {
        {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>().SetRadius(0.3f); }},
        {"box",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
         }},
        {"capsule",
         [](SceneObject& o) {
             auto& c = o.AddComponent<CapsuleCollider>();
             c.SetRadius(0.2f);
             c.SetHeight(1.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& inner = S().CreateObject("Inner");
        inner.SetPosition({0.1f, 0.1f, 0.1f});
        c.shape(inner);
        Listen(inner);
        // The first step gives the enter and the other two a stay each. The surfaces never cross:
        // the sphere, for one, reaches only to 0.1 + 0.3 = 0.4 of the zone's 1.
        Step(3);
        EXPECT_EQ(Take(), (Events{"Zone.TriggerEnter(Inner)", "Inner.TriggerEnter(Zone)",
                                  "Zone.TriggerStay(Inner)", "Inner.TriggerStay(Zone)",
                                  "Zone.TriggerStay(Inner)", "Inner.TriggerStay(Zone)"}));
        Destroy(inner);
        Step();
        Take();
    }
}

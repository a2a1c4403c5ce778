/*
 * Checks a door that opens at match start, a notice shown to the player near a blocked door, and
 * the height at which a dropped box comes to rest. The tests call the components' entry points
 * directly and run no application frames; only Advance moves time, and only for tweens. State set
 * inside a call can thus be told apart from state that an animation reaches later.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "game/world/CollectBox.h"
#include "game/world/Door.h"
#include "game/world/WorldRunner.h"

using namespace Cragwatch;
using Engine::SceneObject;
using Engine::Vector3;

namespace {
// Stands in for a runner through the one question the interface asks, so no rig or AI is needed.
struct FakeRunner : Engine::Component, IWorldRunner {
    bool player = false;
    bool IsPlayerRunner() const override { return player; }
};

struct DoorTest : ::testing::Test {
    Engine::Application app;
    SceneObject& Make(const char* name) { return app.Scenes().ActiveScene().CreateObject(name); }
    // Steps tweens by 0.05 s and rounds up to whole steps: 0.12 s runs three. Zero runs none,
    // which the notice test uses to look at the state straight after a trigger.
    void Advance(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            Engine::TweenManager::Instance().Advance(0.05f, 0.05f);
    }
    Engine::Collider& Runner(bool player) {
        SceneObject& o = Make(player ? "Player" : "Bot");
        o.AddComponent<FakeRunner>().player = player;
        return o.AddComponent<Engine::SphereCollider>();
    }
};
}  // namespace

TEST_F(DoorTest, OpensAtOnceWhenTheMatchBeginsThenSinksAndGoes) {
    SceneObject& door = Make("Door");
    SceneObject& model = door.CreateChild("Model");
    model.SetPosition({0, 1, 0});
    auto& box = door.AddComponent<Engine::BoxCollider>();
    auto& obstacle = door.AddComponent<Engine::NavMeshObstacle>();
    auto& d = door.AddConfiguredComponent<Door>([&](Door& d) {
        d.visual.Reset(&model);
        d.boxCollider.Reset(&box);
        d.navMeshObstacle.Reset(&obstacle);
    });
    d.OnMatchBegan(false);
    Advance(2);
    EXPECT_TRUE(box.Enabled());
    EXPECT_TRUE(door.ActiveSelf());

    d.OnMatchBegan(true);
    // No tween time has passed since the call, so the way must be free at once while the model has
    // yet to move.
    EXPECT_FALSE(box.Enabled());
    EXPECT_FALSE(obstacle.Enabled());
    EXPECT_TRUE(door.ActiveSelf()) << "the model is still sinking";
    Advance(0.5f);
    EXPECT_LT(model.Position().y, 1.f);
    Advance(0.6f);
    EXPECT_FALSE(door.ActiveSelf());
    EXPECT_NEAR(model.Position().y, -5.f, 1e-4f);
}

TEST_F(DoorTest, NoticeShowsForThePlayerOnlyAndOnceAtATime) {
    SceneObject& blockObject = Make("Block");
    blockObject.SetPosition({3, 0, 4});
    auto& trigger = blockObject.AddComponent<Trigger>();
    SceneObject& notice = blockObject.CreateChild("Notice");
    auto& block = blockObject.AddConfiguredComponent<DoorBlock>([&](DoorBlock& b) {
        b.trigger.Reset(&trigger);
        b.canvas.Reset(&notice);
    });
    block.Initialize();
    // Initialize detaches the notice and leaves it 4.75 above the block, whose own position is (3,
    // 0, 4).
    EXPECT_EQ(notice.Parent(), nullptr);
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_EQ(notice.Position(), Vector3(3, 4.75f, 4));

    Engine::Collider& bot = Runner(false);
    Engine::Collider& player = Runner(true);
    struct Step {
        const char* what;
        Engine::Collider* who;  // null: time passes
        float seconds;
        bool shown;
    };
    // The steps share one timeline. The player enters at 0 s and again at 0.3 s; the check after
    // the fourth step falls at 3.7 s, past the 3.6 s limit. Had the second entry restarted the
    // timer, only 3.4 s would have counted and the notice would still show.
    const Step steps[] = {
        {"an AI runner is ignored", &bot, 0, false},
        {"the player shows it", &player, 0.3f, true},
        {"again while showing: ignored", &player, 2.0f, true},
        {"it hides 3.6 s after it began", nullptr, 1.4f, false},
        {"and shows again afterwards", &player, 0.1f, true},
    };
    for (const Step& s : steps) {
        if (s.who) trigger.OnTriggerEnter(*s.who);
        Advance(s.seconds);
        EXPECT_EQ(notice.ActiveSelf(), s.shown) << s.what;
        EXPECT_EQ(block.showing, s.shown) << s.what;
    }
    Advance(0.3f);
    EXPECT_NEAR(notice.LocalScale().x, 0.01f, 2e-3f) << "grown to the notice's scale";
}

TEST_F(DoorTest, ABoxDroppedOverNothingStaysAndOneOverAFloorLandsOnIt) {
    SceneObject& floor = Make("Floor");
    floor.SetPosition({50, -2, 0});
    // Centre -2 plus half the height of 1 puts the top at -1.5. The floor spans x 45 to 55, so the
    // box at x 0 misses it.
    floor.AddComponent<Engine::BoxCollider>().SetSize({10, 1, 10});
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    const Case cases[] = {
        {{0, 3, 0}, {0, 3, 0}},        // no mesh, no floor within 20 units below 10 above
        {{50, 3, 0}, {50, -1.5f, 0}},  // the floor's top
    };
    for (const Case& c : cases) {
        SceneObject& o = Make("Box");
        o.SetPosition(c.from);
        auto& box = o.AddComponent<CollectBox>();
        box.Collect();
        box.OnBeDropped();
        EXPECT_FALSE(box.Carrying);
        EXPECT_NEAR(o.Position().x, c.to.x, 1e-3f);
        EXPECT_NEAR(o.Position().y, c.to.y, 1e-3f);
        // The box must end upright; its turn about y is left unchecked.
        Vector3 e = o.EulerAnglesWorld();
        EXPECT_NEAR(e.x, 0.f, 1e-3f);
        EXPECT_NEAR(e.z, 0.f, 1e-3f);
    }
}

/*
 * Checks the free helper functions for scene objects, navigation agents and dictionaries. The
 * transform tests build small hierarchies in a real application and compare world and local poses
 * within a tolerance. The arrival test replaces the agent with plain fields, and the dictionary
 * tests compare printed text, which covers order, values and formatting in one step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/utils/Extensions.h"

using namespace Kestrune::Utils;
using Engine::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct TransformTest : ::testing::Test {
    Engine::Application app;
    Engine::SceneObject& Make(const char* name) {
        return app.Scenes().ActiveScene().CreateObject(name);
    }
};

TEST_F(TransformTest, ResetLocalClearsThePoseUnderTheParent) {
    Engine::SceneObject& parent = Make("parent");
    parent.SetPosition({5, 0, 0});
    Engine::SceneObject& child = Make("child");
    child.SetLocalPosition({1, 2, 3});
    child.SetLocalRotation(Engine::Euler(0, 90, 0));
    child.SetLocalScale({2, 2, 2});
    child.SetParent(&parent, true);
    // With its local pose cleared the child sits exactly on its parent, so its world position
    // becomes the parent's (5, 0, 0).
    ResetLocal(child);
    ExpectNear(child.Position(), {5, 0, 0});
    ExpectNear(child.LocalScale(), {1, 1, 1});
    EXPECT_NEAR(Engine::Angle(child.LocalRotation(), Engine::Identity()), 0.f, 1e-3f);
}

TEST_F(TransformTest, CopyTakesOnlyTheFlaggedParts) {
    Engine::SceneObject& big = Make("big");
    big.SetLocalScale({3, 3, 3});
    Engine::SceneObject& other = Make("other");
    other.SetParent(&big, false);
    other.SetLocalPosition({1, 0, 0});
    other.SetLocalRotation(Engine::Euler(0, 45, 0));
    other.SetLocalScale({2, 2, 2});

    Engine::SceneObject& target = Make("target");
    target.SetPosition({9, 9, 9});
    // With all four flags off the call must leave the target as it was, at (9, 9, 9), unscaled and
    // unrotated.
    Copy(target, other, false, false, false, false);
    ExpectNear(target.Position(), {9, 9, 9});
    ExpectNear(target.LocalScale(), {1, 1, 1});
    EXPECT_NEAR(Engine::Angle(target.Rotation(), Engine::Identity()), 0.f, 1e-3f);

    // Position is taken in world space, the scale is the local 2, and the rotation stays untouched
    // because its flag is off.
    Copy(target, other, true, false, true, false);
    ExpectNear(target.Position(), other.Position());
    ExpectNear(target.LocalScale(), {2, 2, 2});
    EXPECT_NEAR(Engine::Angle(target.Rotation(), Engine::Identity()), 0.f, 1e-3f);

    // The last flag switches the scale from local to world. The source is scaled 2 under a parent
    // scaled 3, so the target, which has no parent, gets 6 where the call before gave it 2.
    Copy(target, other, false, true, true, true);
    ExpectNear(target.LocalScale(), {6, 6, 6});
    EXPECT_NEAR(Engine::Angle(target.Rotation(), other.Rotation()), 0.f, 1e-2f);
}

TEST_F(TransformTest, RandomRotationOnlyYKeepsTheObjectUpright) {
    // A fixed seed makes the draws repeatable, so the loops below can't pass on one run and fail
    // on the next.
    Engine::Random::Shared().Seed(7);
    Engine::SceneObject& o = Make("o");
    for (int i = 0; i < 20; ++i) {
        RandomRotation(o, true);
        ExpectNear(o.Up(), {0, 1, 0});
        RandomLocalRotation(o, true);
        ExpectNear(o.Up(), {0, 1, 0});
    }
    bool tilted = false;
    // A free rotation may happen to land nearly upright, so one tilted result within 20 draws is
    // enough. An up vector with y below 0.99 leans by more than about 8 degrees.
    for (int i = 0; i < 20 && !tilted; ++i) {
        RandomRotation(o, false);
        tilted = o.Up().y < 0.99f;
    }
    EXPECT_TRUE(tilted);
}

// Stands in for a real agent, so each case can set the path state and distances directly, without
// a navigation mesh.
struct FakeAgent : Engine::INavigationAgent {
    bool pending = false;
    float remaining = 0.f;
    float stopping = 0.f;
    bool PathPending() const override { return pending; }
    float RemainingDistance() const override { return remaining; }
    float StoppingDistance() const override { return stopping; }
};

TEST(IsReachDestination, WaitsForThePathThenComparesTheDistanceLeft) {
    struct Case {
        bool pending;
        float remaining, stopping, threshold;
        bool reached;
    };
    // The limit is the stopping distance plus the threshold: with 0.5 + 0.1, a remaining 0.55 has
    // arrived and 0.6 has not.
    const Case cases[] = {
        {true, 0.f, 0.5f, 0.1f, false},  // standing on the target, path still pending
        {false, 0.f, 0.f, 0.1f, true},    {false, 0.55f, 0.5f, 0.1f, true},
        {false, 0.6f, 0.5f, 0.1f, false},  // strictly less than
        {false, 3.f, 0.5f, 0.1f, false},
    };
    for (const Case& c : cases) {
        FakeAgent agent;
        agent.pending = c.pending;
        agent.remaining = c.remaining;
        agent.stopping = c.stopping;
        EXPECT_EQ(IsReachDestination(agent, c.threshold), c.reached)
            << c.remaining << " / " << c.stopping;
    }
}

TEST(DictionaryHelpers, CloneAndTextKeepTheOrderOfThePairs) {
    Kestrune::Dictionary d;
    d.Set("level", 3);
    d.Set("name", std::string("Cave"));
    d.Set("ratio", 2.5);
    d.Set("won", true);
    d.Set("empty", std::any());
    d.Set("level", 4);  // replacing keeps the first place
    EXPECT_EQ(ToString(&d), "[level, 4], [name, Cave], [ratio, 2.5], [won, True], [empty, ]");

    auto copy = Clone(&d);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(ToString(*copy), ToString(d));
    // Removing from the clone must not reach the source, which shows that the two don't share
    // their list of pairs.
    copy->Remove("name");
    EXPECT_TRUE(d.ContainsKey("name"));
    EXPECT_EQ(ToString(*copy), "[level, 4], [ratio, 2.5], [won, True], [empty, ]");

    // A null dictionary gives an empty optional and empty text, so neither helper needs a null
    // check before the call.
    const Kestrune::Dictionary* none = nullptr;
    EXPECT_FALSE(Clone(none).has_value());
    EXPECT_EQ(ToString(none), "");

    // A currency value prints as its number, not as its type.
    Kestrune::Dictionary gold;
    gold.Set("gold", Kestrune::DataTypes::ShortDouble(2.5));
    EXPECT_EQ(ToString(gold), "[gold, 2.5]");
    EXPECT_EQ(ToString(*Clone(&gold)), "[gold, 2.5]");

    Kestrune::OrderedDictionary<int> typed{{"b", 2}, {"a", 1}};
    EXPECT_EQ(ToString(typed), "[b, 2], [a, 1]");
    // Add refuses a key that is already there and changes nothing. Indexing a missing key inserts
    // it with the value 0, which is why the count goes from 2 to 3.
    EXPECT_THROW(typed.Add("a", 5), std::invalid_argument);
    EXPECT_EQ(typed["c"], 0);
    EXPECT_EQ(typed.Count(), 3u);
}

}  // namespace

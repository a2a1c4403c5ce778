/*
 * Checks the list-like collections and a k-d tree over objects that have a position. The
 * collection tests cover editing, duplicates, loading and adding a collection to itself. The tree
 * tests put in pointers to markers that the test itself owns, then ask for the nearest one or for
 * the members in insertion order. A moved marker is taken into the tree by a position update, and
 * the tests of its rate need an Application, whose frames move the clock on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "framework/collections/Collections.h"

using namespace Kestrune::Collections;

TEST(Collection, DuplicatesCountAndRemoveTakesTheFirst) {
    Vector3Collection c;
    Engine::Vector3 a{1, 0, 0}, b{2, 0, 0};
    c.Add(a);
    c.Add(b);
    c.Add(a);
    EXPECT_EQ(c.Count(), 3u);
    // From a, b, a this takes the first a and leaves b, a, which is why a is found at index 1
    // afterwards.
    c.Remove(a);
    ASSERT_EQ(c.Count(), 2u);
    EXPECT_EQ(c[0], b);
    EXPECT_EQ(c.IndexOf(a), 1);
    c.Remove(Engine::Vector3{9, 9, 9});  // absent: nothing
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(c.IndexOf(Engine::Vector3{9, 9, 9}), -1);
    // Two members are left, so 2 is the first index past the end. Removing an absent value is
    // accepted, but a bad index throws.
    EXPECT_THROW(c.RemoveAt(2), std::out_of_range);
}

TEST(Collection, ListEditsKeepOrder) {
    Vector3Collection c;
    c.AddRange(std::vector<Engine::Vector3>{{1, 0, 0}, {3, 0, 0}});
    c.Insert(1, {2, 0, 0});
    // Index 3 equals the count at this point, so inserting there appends.
    c.Insert(3, {4, 0, 0});
    std::vector<float> xs;
    for (auto& v : c) xs.push_back(v.x);
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4}));
    c.RemoveAt(0);
    EXPECT_TRUE(c.Contains({2, 0, 0}));
    c.ClearAndAddRange(std::vector<Engine::Vector3>{{5, 0, 0}});
    EXPECT_EQ(c.ToArray(), (std::vector<Engine::Vector3>{{5, 0, 0}}));
}

TEST(Collection, ClearOnPlayDecidesWhatALoadKeeps) {
    Vector3Collection cleared, kept;
    kept.clearOnPlay = false;
    for (auto* c : {&cleared, &kept}) c->Add({1, 1, 1});
    // Only the other collection had the flag changed, so this one also shows that clearing is the
    // default.
    cleared.OnAfterDeserialize();
    kept.OnAfterDeserialize();
    EXPECT_EQ(cleared.Count(), 0u);
    EXPECT_EQ(kept.Count(), 1u);
}

TEST(Collection, TextNamesTheElementTypeAndCount) {
    Vector3Collection v;
    ObjectCollection o;
    for (int i = 0; i < 3; ++i) {
        v.Add({0, 0, 0});
        // Null members are counted like any others.
        o.Add(nullptr);
    }
    EXPECT_EQ(v.ToString(), "Collection<Engine::Vector3>(3)");
    EXPECT_EQ(o.ToString(), "Collection<Engine::Object>(3)");
}

#include "engine/core/Application.h"
#include "framework/collections/KdTreeCollection.h"

namespace {
struct Marker : Kestrune::Collections::IPosition {
    Engine::Vector3 p;
    explicit Marker(Engine::Vector3 at) : p(at) {}
    Engine::Vector3 Position() const override { return p; }
    void SetPosition(const Engine::Vector3& v) override { p = v; }
};
}  // namespace

TEST(KdTree, FindsTheNearestMember) {
    KdTreeCollection<Marker> tree;
    Marker a({0, 0, 0}), b({10, 0, 0}), c({20, 0, 0});
    tree.AddAll(std::vector<Marker*>{&a, &b, &c});
    struct Case {
        float x;
        Marker* expected;
    };
    // 4.9 is 4.9 from a and 5.1 from b, so a wins just before the midpoint; 16 is 4 from c and 6
    // from b. -5 and 25 lie outside all members.
    const Case cases[] = {{9, &b}, {16, &c}, {-5, &a}, {4.9f, &a}, {25, &c}};
    for (const Case& q : cases) EXPECT_EQ(tree.FindClosest({q.x, 0, 0}), q.expected) << q.x;
    EXPECT_FALSE(tree.FindClose({9, 0, 0}).empty());
    KdTreeCollection<Marker> empty;
    EXPECT_EQ(empty.FindClosest({0, 0, 0}), nullptr);
}

TEST(KdTree, FlatTreeIgnoresHeight) {
    KdTreeCollection<Marker> tree;
    // Set before the first member goes in, so that the whole tree is built without regard to
    // height.
    tree.just2D = true;
    Marker low({5, 0, 5}), high({5, 50, 5}), far({9, 0, 9});
    tree.Add(&low);
    tree.Add(&high);
    tree.Add(&far);
    // Equally near: the first found at the smallest distance wins, whatever the height.
    EXPECT_EQ(tree.FindClosest({5, 100, 5}), &low);
    KdTreeCollection<Marker> full;
    full.Add(&low);
    full.Add(&high);
    // With height counted, high is 50 away and low is 100, so the answer differs from the flat
    // tree's.
    EXPECT_EQ(full.FindClosest({5, 100, 5}), &high);
}

TEST(KdTree, RemovalRebuildsInInsertionOrder) {
    KdTreeCollection<Marker> tree;
    Marker a({0, 0, 0}), b({10, 0, 0}), c({20, 0, 0});
    tree.AddAll(std::vector<Marker*>{&a, &b, &c});
    // Taking out the root makes b, the earliest member left, the new root, and the indices close
    // up.
    tree.RemoveAt(0);
    EXPECT_EQ(tree.Count(), 2u);
    EXPECT_EQ(tree.Root()->component, &b);
    EXPECT_EQ(tree[1], &c);
    EXPECT_THROW(tree[2], std::out_of_range);
    tree.RemoveAll([&](Marker* m) { return m == &c; });
    EXPECT_EQ(tree.ToList(), (std::vector<Marker*>{&b}));
    EXPECT_EQ(tree.Find([](Marker* m) { return m->p.x > 5; }), &b);
}

TEST(KdTree, RateLimitedRebuildRunsAtMostRateTimesPerSecond) {
    Engine::Application app;
    KdTreeCollection<Marker> tree;
    Marker a({0, 0, 0}), b({10, 0, 0});
    tree.Add(&a);
    tree.Add(&b);
    int rebuilds = 0;
    for (int frame = 0; frame < 60; ++frame) {  // one second at 60 frames per second
        // A changed time stamp is the sign of a rebuild. At 2 per second one is due every 0.5 s,
        // counted from -1: the first comes at 0, the second near 0.5, and the third would fall at
        // 1.0, after the last frame's update.
        float before = tree.LastUpdate();
        tree.UpdatePositions(2.f);
        rebuilds += tree.LastUpdate() != before;
        app.RunFrame(1.f / 60.f);
    }
    EXPECT_EQ(rebuilds, 2);
    // A rebuild takes the members' new positions into the tree.
    a.p = {30, 0, 0};
    tree.UpdatePositions();
    EXPECT_EQ(tree.Root()->component, &a);
    // b is also the member after a in insertion order, so one comparison checks both links.
    EXPECT_EQ(tree.Root()->left, tree.Root()->next);  // b, at x 10, went left of 30
    EXPECT_EQ(tree.FindClosest({29, 0, 0}), &a);
    EXPECT_EQ(tree.FindClosest({11, 0, 0}), &b);
}

TEST(KdTree, ASlowRateCountsItsFirstWaitFromMinusOne) {
    Engine::Application app;
    KdTreeCollection<Marker> tree;
    Marker a({0, 0, 0});
    tree.Add(&a);
    // One rebuild every 2 s, counted from -1: the first is due once 1 s has passed.
    float firstAt = -1.f;
    // Runs up to 1.5 seconds of frames, enough to pass the expected moment, and stops at the first
    // rebuild.
    for (int frame = 0; frame <= 90 && firstAt < 0.f; ++frame) {
        tree.UpdatePositions(0.5f);
        if (tree.LastUpdate() >= 0.f) firstAt = Engine::Time::TimeSinceLevelLoad();
        app.RunFrame(1.f / 60.f);
    }
    // -1 plus 2 s gives 1 s. Updates come once per frame, so the result may be off by one frame
    // plus rounding.
    EXPECT_NEAR(firstAt, 1.f, 1.f / 60.f + 1e-4f);
}

TEST(KdTree, MembersEnumerateInInsertionOrder) {
    KdTreeCollection<Marker> tree;
    Marker a({5, 0, 0}), b({1, 0, 0}), c({9, 0, 0});
    // The positions 5, 1, 9 are deliberately unsorted, so an enumeration by position would give
    // another order.
    tree.AddAll(std::vector<Marker*>{&a, &b, &c});
    std::vector<Marker*> seen;
    for (Marker* m : tree) seen.push_back(m);
    EXPECT_EQ(seen, (std::vector<Marker*>{&a, &b, &c}));
    EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](Marker* m) { return m->p.x > 2; }), 2);
}

TEST(Collection, AddingACollectionToItselfDoublesIt) {
    Vector3Collection c;
    const std::vector<Engine::Vector3> three{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    c.AddRange(three);
    // Has to stop after the three members present at the start, although the source grows with
    // every one added.
    c.AddRange(c);  // walking itself while it grows
    std::vector<Engine::Vector3> twice = three;
    twice.insert(twice.end(), three.begin(), three.end());
    EXPECT_EQ(c.list, twice);
    // The argument is the collection's own list, so its six values must survive the clearing that
    // comes before they are added.
    c.ClearAndAddRange(c.list);
    EXPECT_EQ(c.list, twice);
}

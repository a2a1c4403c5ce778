#include <gtest/gtest.h>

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
    c.Remove(a);
    ASSERT_EQ(c.Count(), 2u);
    EXPECT_EQ(c[0], b);
    EXPECT_EQ(c.IndexOf(a), 1);
    c.Remove(Engine::Vector3{9, 9, 9});  // absent: nothing
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(c.IndexOf(Engine::Vector3{9, 9, 9}), -1);
    EXPECT_THROW(c.RemoveAt(2), std::out_of_range);
}

TEST(Collection, ListEditsKeepOrder) {
    Vector3Collection c;
    c.AddRange(std::vector<Engine::Vector3>{{1, 0, 0}, {3, 0, 0}});
    c.Insert(1, {2, 0, 0});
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
        o.Add(nullptr);
    }
    EXPECT_EQ(v.ToString(), "Collection<Engine::Vector3>(3)");
    EXPECT_EQ(o.ToString(), "Collection<Engine::Object>(3)");
}

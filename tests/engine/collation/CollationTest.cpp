#include <gtest/gtest.h>

#include "engine/collation/Collation.h"

using Engine::Collation::CompareNames;

TEST(Collation, NamesSortAsPeopleSortThem) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign
    };
    const Case cases[] = {
        {"alice", "Bob", -1},  // letters before case: byte order would put "Bob" first
        {"Bob", "alice", 1},
        {"alice", "Alice", -1},  // same letters: lower case first, but never equal
        {"Émile", "Eve", -1},    // an accent counts after the base letters
        {"Zoe", "Émile", 1},
        {"Runner 2", "Runner 10", 1},  // digits compare as text: "1" < "2"
        {"Mia", "Mia", 0},
        {"", "a", -1},
        {"Zed", "小明", 1},  // Chinese names first, as a Chinese roster lists them
        {"李华", "李华", 0},
        {"李华", "小明", -1},  // by reading: li before xiao, though 小 has the lower code
        {"王芳", "张伟", -1},
    };
    for (const Case& c : cases) {
        int r = CompareNames(c.a, c.b);
        int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
        EXPECT_EQ(sign, c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Collation, BrokenUtf8StillGivesATotalOrder) {
    const std::string bad = "\xff\xfe";
    EXPECT_EQ(CompareNames(bad, bad), 0);
    EXPECT_NE(CompareNames(bad, "a"), 0);
    EXPECT_EQ(CompareNames(bad, "a") < 0, CompareNames("a", bad) > 0);
}

/*
 * Checks what the player's progress keeps between runs: chapter wins, losses and unlocks, and the
 * skins owned and worn. Each test runs against its own temporary save folder, and Restart writes
 * the store and drops it from memory, so later reads show what was really saved. The skin tests
 * build on the same fixture and add a small store of five skins with a price rule. Content checks
 * for chapters and skin lists are tested along the way by the paths they report.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/storage/GameData.h"
#include "game/progression/GameMode.h"
#include "game/progression/Skin.h"

using namespace Cragwatch;
using Kestrune::DataStorage::GameData;

namespace {
// Records live in GameData's "data.dat", here in a fresh folder per test.
struct ProgressionTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/cragwatch-progress-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);
        // The store is static and may still hold records of an earlier test, so it is emptied once
        // the new folder is in place.
        GameData::Clear();
    }
    void TearDown() override {
        GameData::Clear();
        unsetenv("CRAGWATCH_DATA_DIR");
        std::filesystem::remove_all(dir);
    }
    // Quit and start again: the store is read back from the file.
    void Restart() {
        // Save must come before Clear, or the records made since the last save would be lost with
        // the memory copy.
        GameData::Save();
        GameData::Clear();
    }
};
}  // namespace

// A chapter without a requireMode is open from the start. The others become unlockable once the
// required chapter has a win, and unlocked only by Unlock(), after which they are no longer
// unlockable. Winning chapter 1 therefore offers chapter 2 but leaves chapter 3 closed.
TEST_F(ProgressionTest, ChaptersUnlockOneAfterAnotherAcrossASaveAndReload) {
    GameMode c1, c2, c3;
    c1.id = "chapter1";
    c2.id = "chapter2";
    c3.id = "chapter3";
    c2.requireMode = &c1;
    c3.requireMode = &c2;
    int changes = 0;
    c2.OnChangedEvent.Add([&] { ++changes; });

    struct State {
        bool unlocked, unlockable;
    };
    auto expect = [&](const char* when, State s1, State s2, State s3) {
        const GameMode* modes[] = {&c1, &c2, &c3};
        const State states[] = {s1, s2, s3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(modes[i]->Unlocked(), states[i].unlocked) << when << " " << modes[i]->id;
            EXPECT_EQ(modes[i]->Unlockable(), states[i].unlockable) << when << " " << modes[i]->id;
        }
    };
    expect("fresh save", {true, false}, {false, false}, {false, false});
    EXPECT_EQ(c1.Won(), 0);
    EXPECT_EQ(c1.Lost(), 0);

    // A loss and a win are counted separately, so both read 1 after the restart.
    c1.OnLost();
    c1.OnWon();
    Restart();
    expect("after a win of 1", {true, false}, {false, true}, {false, false});
    EXPECT_EQ(c1.Won(), 1);
    EXPECT_EQ(c1.Lost(), 1);

    c2.Unlock();
    c2.Unlock();
    EXPECT_EQ(changes, 1) << "unlocking an unlocked chapter raises nothing";
    Restart();
    expect("after buying 2", {true, false}, {true, false}, {false, false});
    c2.OnWon();
    Restart();
    expect("after a win of 2", {true, false}, {true, false}, {false, true});
    // Reads the raw records to pin the key format, the chapter id plus a suffix. Changing it would
    // orphan existing saves.
    EXPECT_TRUE(GameData::Get<bool>("chapter2_unlocked", false));
    EXPECT_EQ(GameData::Get<int32_t>("chapter2_won", 0), 1);
}

TEST_F(ProgressionTest, ChapterChecksCatchWhatWouldStopAMatch) {
    GameMode a, b;
    a.id = "a";
    b.id = "b";
    // The two chapters require each other, so neither could be opened first; this is reported as
    // /requireMode.
    a.requireMode = &b;
    b.requireMode = &a;
    a.playerCount = 0;
    a.enemies = {{MonsterKind::Blue, nullptr}};
    std::vector<ContentProblem> problems;
    a.Check(problems);
    std::vector<std::string> paths;
    for (auto& p : problems) paths.push_back(p.path);
    // The exact order of the problems is part of the check, and the enemy entry is named by its
    // index.
    EXPECT_EQ(paths, (std::vector<std::string>{"/goal", "/playerCount", "/enemies/0/prefab",
                                               "/requireMode"}));
}

namespace {
struct SkinTest : ProgressionTest {
    // Created at full size because the manager holds pointers into it; growing the vector later
    // would invalidate them.
    std::vector<Skin> store = std::vector<Skin>(5);
    SkinManager manager;
    void SetUp() override {
        // The base set-up goes first, since it creates the save folder that skin records are
        // written to.
        ProgressionTest::SetUp();
        const char* ids[] = {"red", "blue", "cat", "robot", "ninja"};
        for (size_t i = 0; i < store.size(); ++i) {
            store[i].id = ids[i];
            manager.skins.push_back(&store[i]);
        }
        manager.costBase = 1000;
        manager.costFactor = 500;
    }
};
}  // namespace

// The price is costBase plus costFactor for each skin owned: 1000 with none, 1000 + 2 x 500 = 2000
// with two, 3500 with all five. Which skins are owned does not matter.
TEST_F(SkinTest, ThePriceGrowsWithEverySkinOwned) {
    EXPECT_EQ(manager.CurrentSkin(), nullptr);
    struct Case {
        std::vector<int> owned;
        double cost;
    };
    const Case cases[] = {{{}, 1000}, {{0}, 1500}, {{0, 3}, 2000}, {{0, 1, 2, 3, 4}, 3500}};
    for (const Case& c : cases) {
        // Unlocks are left over from the case before, so every skin is locked again first.
        for (auto& s : store) s.SetUnlocked(false);
        for (int i : c.owned) store[static_cast<size_t>(i)].Unlock();
        EXPECT_DOUBLE_EQ(static_cast<double>(manager.GetCost()), c.cost);
        EXPECT_EQ(manager.GetLockSkins().size(), store.size() - c.owned.size());
        EXPECT_EQ(manager.UnlockedAll(), c.owned.size() == store.size());
    }
}

TEST_F(SkinTest, CurrentSkinIsTheStoredOneElseTheFirstOwned) {
    store[2].Unlock();
    store[3].Unlock();
    // Nothing has been stored as current yet, so the first owned skin in list order, the cat, is
    // used.
    EXPECT_EQ(manager.CurrentSkin(), &store[2]);
    GameData::Set("current_skin", std::string("gone"));
    EXPECT_EQ(manager.CurrentSkin(), &store[2]) << "an unknown id falls back";
    int changes = 0;
    manager.OnChangedEvent.Add([&] { ++changes; });
    manager.SetCurrentSkin(&store[4]);
    Restart();
    EXPECT_EQ(manager.CurrentSkin(), &store[4]) << "stored even though not owned";
    EXPECT_EQ(changes, 1);
}

// With blue worn and ninja removed, red, cat and robot are left. Five places are filled by
// repeating the deal of three, so place 3 equals place 0 and place 4 equals place 1.
TEST_F(SkinTest, MatchSkinsAreTheOthersInOneCycleRepeatedWhenShort) {
    manager.SetCurrentSkin(&store[1]);
    manager.skins.pop_back();  // the current skin and three others
    Engine::Random random(42);
    auto five = manager.GetRandomSkinForMatch(5, random);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[3], five[0]);
    EXPECT_EQ(five[4], five[1]);
    std::vector<Skin*> firstThree(five.begin(), five.begin() + 3);
    std::sort(firstThree.begin(), firstThree.end());
    std::vector<Skin*> others{&store[0], &store[2], &store[3]};
    std::sort(others.begin(), others.end());
    EXPECT_EQ(firstThree, others) << "never the current skin";
    // Same seed, same deal; the shuffle moves every entry.
    Engine::Random again(42);
    EXPECT_EQ(manager.GetRandomSkinForMatch(5, again), five);
    // No skin may stay at its own place in the list of others. For three skins that leaves two
    // possible deals, and the loop over 29 seeds checks that neither rule nor place is broken.
    for (uint64_t seed = 1; seed < 30; ++seed) {
        Engine::Random r(seed);
        auto deal = manager.GetRandomSkinForMatch(3, r);
        EXPECT_NE(deal[0], &store[0]);
        EXPECT_NE(deal[1], &store[2]);
        EXPECT_NE(deal[2], &store[3]);
    }
    EXPECT_TRUE(manager.GetRandomSkinForMatch(0, random).empty());
}

TEST_F(SkinTest, ACatalogueOfOnlyTheWornSkinIsRefusedAndDealsThatSkin) {
    SkinManager one;
    one.id = "skins";
    // The same skin listed twice still leaves nobody else to wear another one, so counting entries
    // would not be enough for this check.
    one.skins = {&store[0], &store[0]};
    std::vector<ContentProblem> problems;
    one.Check(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, "/skins");
    one.SetCurrentSkin(&store[0]);
    one.skins = {&store[0]};
    Engine::Random r(1);
    // With no other skin to deal, the worn one fills both places instead of the result being empty
    // or short.
    EXPECT_EQ(one.GetRandomSkinForMatch(2, r), (std::vector<Skin*>{&store[0], &store[0]}));
}

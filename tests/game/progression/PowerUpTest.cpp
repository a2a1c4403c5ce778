/*
 * Checks a single power-up's value, state and texts, then the manager that holds ten of them and
 * draws offers. The power-up tests work on plain local objects, so no content is loaded. The
 * manager tests share a fixture that wires ten numbered power-ups into the manager's named slots,
 * and then call its reset or give it an offer list and draw from it with a seeded random source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/progression/PowerUp.h"

using namespace Cragwatch;

// A tie goes to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The bool follows
// the rounded integer, not the raw value, so 0.5 and -0.5 are false and 0.51 is true.
TEST(PowerUpTest, IntegerAndBoolValuesRoundHalvesToEven) {
    struct Case {
        float value;
        int integer;
        bool boolean;
    };
    const Case cases[] = {{0.f, 0, false},  {0.5f, 0, false},  {1.5f, 2, true}, {2.5f, 2, true},
                          {0.51f, 1, true}, {-0.5f, 0, false}, {3.49f, 3, true}};
    PowerUp p;
    for (const Case& c : cases) {
        p.Value = c.value;
        EXPECT_EQ(p.IntegerValue(), c.integer) << c.value;
        EXPECT_EQ(p.BoolValue(), c.boolean) << c.value;
    }
}

// OnChanged fires for the two Activate calls and the one Deactivate, which makes 3. Neither
// ResetValue counts, although the second one does change the value from 2 back to 1.
TEST(PowerUpTest, ActivateDeactivateAndResetMoveBetweenDefaultAndBonus) {
    PowerUp p;
    p.defaultValue = 1.f;
    p.bonusValue = 2.f;
    int changes = 0;
    p.OnChanged.Add([&] { ++changes; });
    p.ResetValue();
    EXPECT_FLOAT_EQ(p.Value, 1.f);
    p.Activate();
    EXPECT_TRUE(p.Activated);
    EXPECT_FLOAT_EQ(p.Value, 2.f);
    p.Deactivate();
    EXPECT_FALSE(p.Activated);
    EXPECT_FLOAT_EQ(p.Value, 1.f);
    p.Activate();
    p.ResetValue();  // the match set-up: silent
    EXPECT_FALSE(p.Activated);
    EXPECT_FLOAT_EQ(p.Value, 1.f);
    EXPECT_EQ(changes, 3);
}

TEST(PowerUpTest, ExtraGoalItemsPowerUpTakesTextAndIconFromTheCurrentChapter) {
    GameMode a, b;
    Engine::TextureAsset iconA, iconB, own;
    a.powerUpText = "Blocks";
    a.powerUpIcon = &iconA;
    b.powerUpText = "Bulbs";
    b.powerUpIcon = &iconB;
    GameModeVariable current;
    current.SetValue(&a);
    PowerUp p;
    p.desc = "+50% {0}";
    p.icon = &own;
    p.gameMode = &current;
    EXPECT_EQ(p.Desc(), "+50% {0}");  // not marked: the plain text and icon
    EXPECT_EQ(p.Icon(), &own);
    // From here the chapter's text fills the {0} placeholder. It is looked up on every call, so
    // switching the current chapter below needs no refresh of the power-up.
    p.isMoreGoalItemPowerUp = true;
    EXPECT_EQ(p.Desc(), "+50% Blocks");
    EXPECT_EQ(p.Icon(), &iconA);
    current.SetValue(&b);
    EXPECT_EQ(p.Desc(), "+50% Bulbs");
    EXPECT_EQ(p.Icon(), &iconB);
}

namespace {
struct ManagerFixture : ::testing::Test {
    PowerUp ups[10];
    PowerUpManager m;
    void SetUp() override {
        PowerUp** slots[] = {&m.moreTime,  &m.moreItem, &m.x2Speed, &m.radarItem,   &m.radarMonster,
                             &m.extraLife, &m.wallHack, &m.steal,   &m.x2WinReward, &m.capacity};
        for (int i = 0; i < 10; ++i) {
            *slots[i] = &ups[i];
            ups[i].id = "p" + std::to_string(i);
            // Distinct defaults from 0 to 9, all different from the bonus of 100, let a test see
            // both whose value it reads and whether it was reset.
            ups[i].defaultValue = static_cast<float>(i);
            ups[i].bonusValue = 100.f;
        }
    }
};
}  // namespace

TEST_F(ManagerFixture, ResetListsTheTenInOrderAndRestsEveryOne) {
    for (auto& p : ups) p.Activate();
    m.ResetValue();
    // The list order differs from the slot order of the fixture: capacity, wired last, comes
    // first.
    const PowerUp* order[] = {m.capacity, m.x2WinReward, m.steal,   m.wallHack,  m.extraLife,
                              m.moreTime, m.moreItem,    m.x2Speed, m.radarItem, m.radarMonster};
    ASSERT_EQ(m.PowerUps.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.PowerUps[i], order[i]) << i;
        EXPECT_FALSE(m.PowerUps[i]->Activated);
        EXPECT_FLOAT_EQ(m.PowerUps[i]->Value, m.PowerUps[i]->defaultValue);
    }
}

TEST_F(ManagerFixture, OfferIsADistinctShuffleCutToTheCountAndLeavesTheListAlone) {
    m.SetAvailable(std::vector<PowerUp*>{&ups[0], &ups[1], &ups[2], &ups[3], &ups[4]});
    Engine::Random random(7);
    std::set<std::vector<PowerUp*>> seen;
    for (int round = 0; round < 40; ++round) {
        auto offer = m.GetPowerUp(3, random);
        ASSERT_EQ(offer.size(), 3u);
        EXPECT_EQ(std::set<PowerUp*>(offer.begin(), offer.end()).size(), 3u);
        seen.insert(offer);
    }
    // Five power-ups give 60 ordered offers of three, and the set keeps order, so more than ten
    // different ones in 40 draws shows real shuffling. The fixed seed makes the result repeatable.
    EXPECT_GT(seen.size(), 10u);  // the offer varies
    EXPECT_EQ(m.Available()[0], &ups[0]);
    EXPECT_EQ(m.Available()[4], &ups[4]);
    m.SetAvailable(std::vector<PowerUp*>{&ups[0], &ups[1]});
    // Asking for more than the list holds returns what there is, in either order.
    auto two = m.GetPowerUp(3, random);
    EXPECT_EQ(std::set<PowerUp*>(two.begin(), two.end()), (std::set<PowerUp*>{&ups[0], &ups[1]}));
}

// The offline reward pays for time away within its bounds; the daily reward unlocks one day
// per calendar day, one claim each, in a cycle of seven, and keeps that across a restart.
#include <vector>

#include "framework/progression/Rewards.h"
#include "tests/framework/progression/ProgressionFixture.h"

namespace Kestrune::Progression::Testing {
namespace {

using DataTypes::ShortDouble;

struct OfflineTest : ProgressionTest {
    Variables::IntegerVariable& level = New<Variables::IntegerVariable>();
    Variables::DoubleVariable& lastActive = New<Variables::DoubleVariable>();
    Events::Event& popup = New<Events::Event>();
    OfflineReward& reward = New<OfflineReward>([this](OfflineReward& r) {
        r.adventureLevel = &level;
        r.lastTimeActive = &lastActive;
        r.minOfflineTime = 300;
        r.maxOfflineTime = 3600;
        r.goldFactor = 0.5f;
        r.showOfflinePopupEvent = &popup;
    });
};

TEST_F(OfflineTest, PaysTimeAwayWithinItsBoundsTimesTheLevel) {
    struct Case {
        double lastActive;  // seconds before now; 0 means never active
        int level;
        double bonus;
        const char* line;
    };
    const Case cases[] = {
        {0, 3, 0, "This is first time play, no offline reward"},
        {299, 3, 0, "OfflineTime: 299 < 300, no offline reward"},
        {300, 3, 450, "OfflineTime: 300, offline reward: 450"},
        {1000, 3, 1500, "offline reward: 1500"},
        {1000, 6, 3000, "offline reward: 3000"},
        {90000, 3, 5400, "OfflineTime: 3600, offline reward: 5400"},  // paid as the maximum
        {1001, 1, 500.0, "offline reward: 500.5"},                    // rounded to even
    };
    double now = ClockNow::Read().seconds;
    for (const Case& c : cases) {
        log.clear();
        level.SetValue(c.level);
        lastActive.SetValue(c.lastActive == 0 ? 0.0 : now - c.lastActive);
        EXPECT_EQ(reward.GetBonus(now), ShortDouble(c.bonus)) << c.lastActive;
        EXPECT_TRUE(Logged(c.line)) << c.line;
    }
}

TEST_F(OfflineTest, LaunchAddsTheBonusMarksNowAndTriggersThePopupOnlyWithABonus) {
    int shown = 0;
    struct Counter : Events::IEventListener<> {
        int* n;
        void OnEventRaised() override { ++*n; }
    } counter;
    counter.n = &shown;
    popup.AddListener(&counter);
    level.SetValue(2);
    reward.CheckLaunchingBonus();  // first play: nothing, but now is recorded
    reward.TryTriggerBonus();
    EXPECT_EQ(shown, 0);
    EXPECT_DOUBLE_EQ(lastActive.Value(), ClockNow::Read().seconds);
    At(Thu, 13);  // an hour later
    reward.CheckResumeBonus();
    reward.TryTriggerBonus();
    EXPECT_EQ(reward.Bonus, ShortDouble(3600));
    EXPECT_EQ(shown, 1);
    reward.ResetBonus();
    reward.OnAfterDeserialize();
    EXPECT_EQ(reward.Bonus, ShortDouble(0));
}

struct DailyTest : ProgressionTest {
    Variables::BooleanVariable& removeAds = New<Variables::BooleanVariable>([](auto& v) {
        v.id = "removeAds";
        v.isSavable = true;
    });
    DailyReward& daily = New<DailyReward>([this](DailyReward& d) {
        d.id = "daily";
        for (int i = 0; i < 7; ++i)
            d.rewardConfigs.push_back(&New<RewardConfig>([&](RewardConfig& c) {
                c.removeAds = &removeAds;
                c.rewards = {{RewardType::RemoveAds, i + 1, 1}};
            }));
    });
    struct State {
        int count, claimed;
        bool operator==(const State&) const = default;
    };
    State Now() const { return {daily.DayCount(), daily.DayClaimed()}; }
};

TEST_F(DailyTest, UnlocksADayPerCalendarDayAndRestartsAfterTheSeventhClaim) {
    EXPECT_FALSE(daily.Claim());  // nothing unlocked on a fresh save
    daily.Check();
    EXPECT_EQ(Now(), (State{1, 0}));
    At(Thu, 23, 59);
    daily.Check();  // the same day changes nothing
    EXPECT_EQ(Now(), (State{1, 0}));
    auto first = daily.Claim();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (std::vector<RewardData>{{RewardType::RemoveAds, 1}}));
    EXPECT_TRUE(removeAds.Value());
    EXPECT_FALSE(daily.Claim());  // one claim per day
    // A day without a claim unlocks nothing more; missed days are not counted.
    At(Thu + 1, 0);
    daily.Check();
    EXPECT_EQ(Now(), (State{2, 1}));
    At(Thu + 3, 9);
    daily.Check();
    EXPECT_EQ(Now(), (State{2, 1}));
    std::vector<int> counts;
    for (int day = 4;; ++day) {
        auto got = daily.Claim();
        ASSERT_TRUE(got);
        counts.push_back(got->front().Count);
        if (Now() == State{0, 0}) break;
        At(Thu + day, 9);
        daily.Check();
        ASSERT_LT(day, 20);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    At(Thu + 20, 9);
    daily.Check();
    EXPECT_EQ(Now(), (State{1, 0}));  // a new cycle
}

TEST_F(DailyTest, OneClaimPerDayHoldsAcrossASaveAndReload) {
    daily.Check();
    ASSERT_TRUE(daily.Claim());
    DataStorage::GameData::Save();  // the pause or quit save
    Reload();
    daily.Check();  // a relaunch on the same day
    EXPECT_FALSE(daily.Claimable());
    EXPECT_FALSE(daily.Claim());
    EXPECT_EQ(Now(), (State{1, 1}));
    At(Thu + 1, 7);
    daily.Check();
    EXPECT_TRUE(daily.Claimable());
}

TEST_F(DailyTest, AMissingConfigIsReportedNotRead) {
    daily.rewardConfigs.resize(1);
    daily.Check();
    ASSERT_TRUE(daily.Claim());
    At(Thu + 1, 7);
    daily.Check();
    EXPECT_FALSE(daily.Claim());
    EXPECT_TRUE(Logged("no reward config for day 2"));
    EXPECT_EQ(Now(), (State{2, 1}));
    RewardConfig& c = *daily.rewardConfigs[0];
    EXPECT_THROW(c.Take({{static_cast<RewardType>(3), 1}}), std::out_of_range);
}

}  // namespace
}  // namespace Kestrune::Progression::Testing

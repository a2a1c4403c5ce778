// Missions count their event, pay once, and their groups reset on local days and weeks.
#include <vector>

#include "framework/progression/MissionGroup.h"
#include "tests/framework/progression/ProgressionFixture.h"

namespace Kestrune::Progression::Testing {
namespace {

using DataTypes::ShortDouble;
using Events::ShortDoubleEvent;
using Variables::ShortDoubleVariable;

// The members are references to assets that the base class owns through unique_ptr, so they stay
// valid when the asset list grows. The base is built first, which is why New can already be called
// in these initializers.
struct MissionTest : ProgressionTest {
    ShortDoubleEvent& event = New<ShortDoubleEvent>();
    ShortDoubleVariable& gold = New<ShortDoubleVariable>([](auto& v) {
        v.id = "gold";
        v.isSavable = true;
    });

    // Every mission made here shares one event and one currency, so a raise reaches each of them
    // that is listening at that moment.
    Mission& MakeMission(const std::string& id, MissionType type, double target,
                         int32_t reward = 0) {
        return New<Mission>([&](Mission& m) {
            m.id = id;
            m.type = type;
            m.targetValue = target;
            m.event = &event;
            m.currency = &gold;
            m.reward = reward;
        });
    }
};

TEST_F(MissionTest, CountsItsEventByTypeAndStopsAtTheTarget) {
    struct Case {
        MissionType type;
        double target;
        std::vector<double> feed;
        double value;
        bool reached;
    };
    // The sum type adds up: 4 + 4 + 4 makes 12, and the 5 that follows is ignored because the
    // target of 10 is met. The plain type keeps the latest number: 7 then 3 leaves 3, while 12
    // reaches the target and the later 3 no longer counts.
    const Case cases[] = {
        {MissionType::SumGreaterOrEqual, 10, {4, 4, 4, 5}, 12, true},
        {MissionType::SumGreaterOrEqual, 10, {4, 4}, 8, false},
        {MissionType::GreaterOrEqual, 10, {7, 3}, 3, false},
        {MissionType::GreaterOrEqual, 10, {12, 3}, 12, true},
        // Whole parts compared: 9.9 is short of 10, 10.2 reaches it.
        {MissionType::GreaterOrEqualInt, 10, {9.9}, 9.9, false},
        {MissionType::GreaterOrEqualInt, 10, {10.2, 1}, 10.2, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own id. The increment happens here, so a failure in the case of
        // mission m0 is labelled 1.
        Mission& m = MakeMission("m" + std::to_string(n++), c.type, c.target);
        m.ListenEvents();
        for (double v : c.feed) event.Raise(ShortDouble(v));
        EXPECT_DOUBLE_EQ(m.Value().Value(), c.value) << n;
        EXPECT_EQ(m.ReachTarget(), c.reached) << n;
        EXPECT_EQ(m.Claimable(), c.reached) << n;
        // A mission that missed its target is still subscribed here. Without this call it would
        // hear the raises of later cases and the listener count below would not be zero.
        m.StopListenEvents();
    }
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(MissionTest, ClaimPaysOnceAndIsSavedAtOnce) {
    // The raise of 6 overshoots the target of 5, yet the payout is the fixed reward of 100,
    // whatever the progress.
    Mission& m = MakeMission("coins", MissionType::SumGreaterOrEqual, 5, 100);
    m.ListenEvents();
    int changes = 0;
    m.OnChangedEvent.Add([&] { ++changes; });
    EXPECT_FALSE(m.Claim());  // not reached yet
    event.Raise(ShortDouble(6));
    EXPECT_TRUE(m.Claim());
    EXPECT_FALSE(m.Claim());
    EXPECT_EQ(gold.Value(), ShortDouble(100));
    EXPECT_GE(changes, 2);  // the progress and the claim
    // Nothing in this test calls Save, so a claim and a payment that survive the reload must have
    // been written by Claim itself.
    Reload();
    EXPECT_TRUE(m.Claimed());
    EXPECT_EQ(gold.Value(), ShortDouble(100));
    EXPECT_FALSE(m.Claimable());
}

struct GroupTest : MissionTest {
    // Group sets this, so it has to run before ResetsAt, which dereferences it.
    Mission* mission = nullptr;
    ShortDoubleVariable& points = New<ShortDoubleVariable>([](auto& v) {
        v.id = "points";
        v.isSavable = true;
    });
    // Repeated calls make new objects with the same ids, "task" and "group". The group's currency
    // is points, while the mission inside it keeps gold.
    MissionGroup& Group(ResetType type) {
        mission = &MakeMission("task", MissionType::SumGreaterOrEqual, 100);
        return New<MissionGroup>([&](MissionGroup& g) {
            g.id = "group";
            g.resetType = type;
            g.currency = &points;
            g.missions = {mission};
        });
    }
    // Whether a check at that moment resets: the mission and the currency were dirtied first.
    bool ResetsAt(MissionGroup& g, int64_t day, int hour, int minute = 0) {
        // Both values are made non-zero, so a zero after the check can only come from a reset. The
        // 7 also stays below the mission's target of 100.
        mission->SetValue(ShortDouble(7));
        points.SetValue(ShortDouble(3));
        At(day, hour, minute);
        g.CheckReset();
        bool reset = mission->Value() == ShortDouble(0);
        // Mission and currency must reset together; a reset of just one fails here, although the
        // returned value looks at the mission alone.
        EXPECT_EQ(reset, points.Value() == ShortDouble(0));
        return reset;
    }
};

TEST_F(GroupTest, DailyGroupResetsOncePerLocalDay) {
    MissionGroup& g = Group(ResetType::Daily);
    EXPECT_TRUE(ResetsAt(g, Thu, 9));  // first check ever
    EXPECT_FALSE(ResetsAt(g, Thu, 23, 59));
    EXPECT_TRUE(ResetsAt(g, Thu + 1, 0, 0));  // local midnight, 16:00 UTC
    EXPECT_FALSE(ResetsAt(g, Thu + 1, 8));
    // The reset day and the reset values were saved.
    Reload();
    // The last ResetsAt call wrote 7 and 3 without a reset to save them. The reload drops those
    // writes and brings back the zero stored by the reset on Thu + 1.
    EXPECT_EQ(g.LastTimeReset(), Thu + 1);
    EXPECT_EQ(mission->Value(), ShortDouble(0));
}

TEST_F(GroupTest, WeeklyGroupResetsOnceAMondayHasPassedWhateverDayItIsChecked) {
    struct Check {
        int64_t day;
        bool resets;
    };
    struct Case {
        const char* name;
        std::vector<Check> checks;
    };
    // Mon + 1 resets when Monday itself was not checked, but Mon + 6 is the Sunday of the same
    // week and does not. Mon + 9 lies two Mondays after the Thursday and still gives a single
    // reset, so Mon + 10 is quiet.
    const Case cases[] = {
        {"every day", {{Thu, true}, {Thu + 1, false}, {Sun, false}, {Mon, true}, {Mon + 1, false}}},
        {"no Monday check", {{Thu, true}, {Sun, false}, {Mon + 1, true}, {Mon + 6, false}}},
        {"a week skipped", {{Thu, true}, {Mon + 9, true}, {Mon + 10, false}}},
        {"twice on Monday", {{Mon, true}, {Mon, false}, {Mon + 6, false}, {Mon + 7, true}}},
    };
    for (const Case& c : cases) {
        // The next group reuses the id "group". A reset day left by the previous case would decide
        // its first check, which every case expects to reset.
        Reload();
        DataStorage::GameData::Storage().Clear();
        MissionGroup& g = Group(ResetType::Weekly);
        for (const Check& k : c.checks)
            EXPECT_EQ(ResetsAt(g, k.day, 10), k.resets) << c.name << ", day " << k.day;
    }
}

TEST_F(GroupTest, RemainTimeRunsToTheNextLocalMidnightOrMonday) {
    struct Case {
        ResetType type;
        int64_t day;
        int hour;
        double remain;
    };
    // Daily at 18:00 leaves 6 hours, and Thursday 0:00 is 4 days before Monday. At Monday 0:00 the
    // answer is a full week, not zero.
    const Case cases[] = {
        {ResetType::Daily, Thu, 18, 6 * 3600.0},
        {ResetType::Weekly, Thu, 0, 4 * 86400.0},
        // Sunday is day 7 of the week: twelve hours left, not a week and a half.
        {ResetType::Weekly, Sun, 12, 12 * 3600.0},
        {ResetType::Weekly, Mon, 0, 7 * 86400.0},
    };
    for (const Case& c : cases) {
        MissionGroup& g = Group(c.type);
        At(c.day, c.hour);
        // RemainTime is a plain field that is read after Tick, so the clock must be set before
        // this call.
        g.Tick();
        EXPECT_NEAR(g.RemainTime, c.remain, 1e-3) << c.day << " " << c.hour;
    }
    EXPECT_EQ(ClockNow::FromSeconds(Sun * 86400.0).weekday, 7);
    EXPECT_EQ(ClockNow::FromSeconds(Mon * 86400.0).weekday, 1);
}

TEST_F(GroupTest, ListeningGroupRelaysItsMissionsAndAResetCountsAgain) {
    MissionGroup& g = Group(ResetType::Daily);
    int relayed = 0;
    g.OnChangedEvent.Add([&] { ++relayed; });
    g.Initialize();
    g.ListenEvents();
    event.Raise(ShortDouble(150));  // reached: the mission stops listening
    EXPECT_GT(relayed, 0);
    EXPECT_EQ(event.ListenerCount(), 0u);
    At(Thu + 1, 1);
    g.Tick();  // the next day resets it
    // The mission unsubscribed itself on reaching 100, and the reset alone is not relied on to
    // bring it back. Stopping and listening again starts the cycle in which the 40 is heard; the
    // sum is 40, not 190.
    g.StopListenEvents();
    g.ListenEvents();  // the next listen cycle subscribes it again
    event.Raise(ShortDouble(40));
    EXPECT_EQ(mission->Value(), ShortDouble(40));
    g.StopListenEvents();
    int before = relayed;
    // The mission is changed directly, without the event, to show that a stopped group no longer
    // passes on its missions' changes.
    mission->SetValue(ShortDouble(1));
    EXPECT_EQ(relayed, before);
}

}  // namespace
}  // namespace Kestrune::Progression::Testing

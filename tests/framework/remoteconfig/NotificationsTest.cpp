/*
 * Follows reminders from scheduling to display and across restarts. The manager turns its
 * statements into scheduled notifications held by a centre, which keeps them in a JSON file;
 * polling the centre hands the due ones to a display. Each launch builds a new centre on the same
 * path, so centres share state only through that file, while the probe displays all report into
 * the fixture. Times are plain numbers passed in by the test, so nothing waits on a clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/notifications/DesktopNotificationCentre.h"
#include "framework/remoteconfig/NotificationManager.h"

using namespace Engine::Notifications;
using Kestrune::RemoteConfig::NotificationManager;
namespace fs = std::filesystem;

namespace {

// The display is moved into a centre, so it writes through pointers to the fixture's members,
// which outlive it. Both pointers have to be set before use, as they have no default.
struct Shown : INotificationDisplay {
    std::vector<std::string>* lines;
    int* closed;
    void Show(const ScheduledNotification& n, const NotificationChannel& c) override {
        lines->push_back(c.id + ": " + n.title + " / " + n.text);
    }
    void CloseAll() override { ++*closed; }
    std::string Name() const override { return "probe"; }
};

struct NotificationsTest : ::testing::Test {
    fs::path dir;
    std::vector<std::string> shown;
    int closed = 0;
    std::unique_ptr<NotificationManager> manager = std::make_unique<NotificationManager>();

    void SetUp() override {
        // Process id and test name keep runs in parallel apart. Removing the folder first clears
        // what an earlier process with the same id may have left; a missing folder is no error.
        dir = fs::temp_directory_path() /
              ("cw-notes-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        manager->channelId = "reminders";
        manager->channelName = "Reminders";
        manager->channelDescription = "Come back and play";
        // Despite its name this is a count: three reminders are scheduled.
        manager->preScheduleTime = 3;
        manager->statements = {
            {"The monsters miss you", "Cragwatch", "icon_small", "icon_large", 86400}};
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path() const { return (dir / "notifications.json").string(); }
    // One launch of the game: a centre that reads the schedule the last one left.
    std::unique_ptr<DesktopNotificationCentre> Launch() {
        auto d = std::make_unique<Shown>();
        d->lines = &shown;
        d->closed = &closed;
        return std::make_unique<DesktopNotificationCentre>(Path(), std::move(d));
    }
};

// Keeps the order of Pending, so the comparisons check order as well as times.
std::vector<int64_t> Times(const INotificationCentre& c) {
    std::vector<int64_t> t;
    for (auto& n : c.Pending()) t.push_back(n.fireTime);
    return t;
}

}  // namespace

// The first reminder falls one interval after the start, not at it: 1000 + 86400 = 87400, then
// 173800 and 260200.
TEST_F(NotificationsTest, RemindersAreScheduledOneIntervalApartAhead) {
    auto centre = Launch();
    manager->Schedule(*centre, 1000);
    EXPECT_EQ(Times(*centre),
              (std::vector<int64_t>{1000 + 86400, 1000 + 2 * 86400, 1000 + 3 * 86400}));
    for (auto& n : centre->Pending()) {
        EXPECT_EQ(n.channelId, "reminders");
        EXPECT_EQ(n.title, "Cragwatch");
        EXPECT_EQ(n.text, "The monsters miss you");
        EXPECT_EQ(n.smallIcon, "icon_small");
        EXPECT_EQ(n.largeIcon, "icon_large");
    }
}

TEST_F(NotificationsTest, ARestartCancelsTheLastRunsScheduleAndBuildsANewOne) {
    // With two statements there is a choice to make, and the fixed seed makes it repeatable. The
    // total stays at three, not three per statement.
    manager->statements.push_back({"Boxes are waiting", "Cragwatch", "", "", 3600});
    Engine::Random::Shared().Seed(3);
    {
        // The first centre is gone before the second is built, so what the second finds pending
        // came from the file.
        auto first = Launch();
        manager->Schedule(*first, 1000);
        ASSERT_EQ(first->Pending().size(), 3u);
    }
    auto second = Launch();
    // The schedule outlived the process.
    EXPECT_EQ(second->Pending().size(), 3u);
    Engine::LogCapture log;
    manager->Schedule(*second, 500000);
    EXPECT_TRUE(log.Contains("cancelled 3 scheduled reminders"));
    EXPECT_GE(closed, 1);  // shown ones are taken down too
    ASSERT_EQ(second->Pending().size(), 3u);
    // The first run's times end at 260200 at the latest, so anything left from it would fail this
    // check.
    for (auto& n : second->Pending()) EXPECT_GT(n.fireTime, 500000);  // none of the first run
    // The second centre is still alive here, so Schedule itself must have saved the file, without
    // waiting for destruction.
    auto third = Launch();
    EXPECT_EQ(Times(*third), Times(*second));
}

// With an interval of 10 from time 0 the reminders fall at 10, 20 and 30. One due exactly at the
// polled time counts, so Poll(20) shows two. The new centre then finds just 30, which means Poll
// saves what it removed.
TEST_F(NotificationsTest, DueRemindersAreShownOnceOnTheirChannel) {
    manager->statements[0].interval = 10;
    auto centre = Launch();
    manager->Schedule(*centre, 0);
    EXPECT_EQ(centre->Poll(9), 0);
    EXPECT_EQ(centre->Poll(20), 2);  // 10 and 20
    EXPECT_EQ(centre->Poll(25), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"reminders: Cragwatch / The monsters miss you",
                                               "reminders: Cragwatch / The monsters miss you"}));
    auto restarted = Launch();
    EXPECT_EQ(Times(*restarted), (std::vector<int64_t>{30}));  // shown ones are not pending
}

TEST_F(NotificationsTest, ADamagedScheduleStartsEmpty) {
    // An ofstream does not create folders. The temporary stream below closes at the end of its
    // statement, so the broken text is on disk before the launch.
    fs::create_directories(dir);
    std::ofstream(Path()) << "{\"pending\": [ {";
    Engine::LogCapture log;
    auto centre = Launch();
    EXPECT_TRUE(centre->Pending().empty());
    EXPECT_TRUE(log.Contains("is damaged"));
    manager->Schedule(*centre, 0);
    // A further launch reads three reminders, so the damaged file was replaced by a readable one.
    EXPECT_EQ(Launch()->Pending().size(), 3u);
}

// Whatever the desktop offers (no session bus, a bus without a notification service, or a
// full desktop), a due reminder reaches the player as a notification or a log line.
TEST(DesktopDisplay, ADueReminderIsShownOrLogged) {
    auto display = MakeDesktopDisplay("Cragwatch tests");
    Engine::LogCapture log;
    display->Show({1, "reminders", "Cragwatch", "The monsters miss you", "", "", 0},
                  {"reminders", "Reminders", Importance::Default, ""});
    display->CloseAll();
    // Which display is chosen depends on the machine, so its name is added to the failure message.
    EXPECT_TRUE(log.Contains("Cragwatch - The monsters miss you")) << display->Name();
}

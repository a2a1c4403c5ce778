/*
 * Launches the built game twice as a child process and checks what the first launch leaves for the
 * second. Both launches share one temporary data directory, passed through an environment
 * variable. The first sends events to a local collector and fetches a config file, yet still
 * prints default values. The second gets neither URL, so the remote values it prints can only come
 * from what was stored on disk. The order of the two runs therefore matters.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../framework/analytics/queue/Collector.h"

namespace fs = std::filesystem;

namespace {

struct ServicesRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the removal below
        // clears leftovers from an earlier process with the same id.
        dir = fs::temp_directory_path() / ("cw-services-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        setenv("CRAGWATCH_DATA_DIR", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CRAGWATCH_DATA_DIR");
        fs::remove_all(dir);
    }
    // Runs the game headless; returns everything it printed.
    std::string Run(const std::string& args, int& exitCode) {
        fs::path out = dir / "out.txt";
        std::string cmd = std::string(CW_BINARY_DIR) + "/app/cragwatch/cragwatch --headless " +
                          args + " >" + out.string() + " 2>&1";
        int status = std::system(cmd.c_str());
        // A child ended by a signal has no exit status, so it is reported as -1, which can't be
        // mistaken for success.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

TEST_F(ServicesRun, EventsReachTheCollectorAndFetchedValuesServeTheNextLaunch) {
    Collector collector(dir, 0);
    ASSERT_TRUE(collector.Running());
    std::string base = collector.Url().substr(0, collector.Url().rfind('/'));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(dir / "config.json") << R"({"ads_show_interval": 45, "ads_min_level": "3"})";
    int code = 0;
    std::string out = Run("--seed 1 --frames 240 --analytics-url " + collector.Url() +
                              " --config-url file://" + (dir / "config.json").string(),
                          code);
    ASSERT_EQ(code, 0) << out;
    // Values converted this launch are the ones active before the fetch: the defaults.
    EXPECT_NE(out.find("ads_show_interval, Default, 30, Remote, 30, Default"), std::string::npos)
        << out;

    auto records = collector.WaitFor(2);
    bool chapter = false, start = false;
    for (auto& r : records) {
        chapter |= r["name"] == "Start_Chapter" && r["params"]["Start_Chapter"] == "sandbox";
        start |= r["service"] == "attribution" && r["kind"] == "start";
    }
    EXPECT_TRUE(chapter) << records.dump();
    EXPECT_TRUE(start) << records.dump();

    // The next launch, offline, reads the fetched copy and keeps its events for later.
    out = Run("--seed 1 --frames 30", code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("ads_show_interval, Default, 30, Remote, 45, Remote"), std::string::npos)
        << out;
    EXPECT_NE(out.find("ads_min_level, Default, 2, Remote, 3, Remote"), std::string::npos) << out;
    EXPECT_NE(out.find("cancelled 7 scheduled reminders"), std::string::npos) << out;
    // The second launch has no analytics URL, so the collector's count must not grow.
    EXPECT_EQ(collector.Records().size(), records.size());
}

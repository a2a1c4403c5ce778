// A child process saves in a loop while the parent kills it with SIGKILL at random moments;
// after every kill the next load must find one complete saved version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/log/Log.h"
#include "framework/storage/DataStorage.h"

using namespace Kestrune::DataStorage;

namespace {

constexpr int kKeys = 40;

// Every save writes one version: all keys hold it, and the text's length depends on it.
void SaveForever(int ready) {
    Engine::Log::SetConsole(false);
    DataStorage s("data.dat");
    int version = s.Get("version", 0);
    for (bool first = true;; first = false) {
        ++version;
        for (int k = 0; k < kKeys; ++k) s.Set("key" + std::to_string(k), version);
        s.Set("text", std::string(1000 + version % 700, static_cast<char>('a' + version % 26)));
        s.Set("version", version);
        s.Save();
        if (first) {
            const char c = 'r';
            if (write(ready, &c, 1) != 1) _exit(3);
        }
    }
}

TEST(SaveKill, EveryKillLeavesOneCompleteVersion) {
    char pattern[] = "/tmp/cragwatch-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);

    Engine::Log::SetConsole(false);  // a recovery is expected here, not news
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> pause(0, 15000);  // microseconds after the first save
    int last = 0;
    int recovered = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(fds[1]);
        }
        close(fds[1]);
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1) << "the saving child died on its own";
        close(fds[0]);
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        Engine::LogCapture log;
        DataStorage s("data.dat");
        const int version = s.Get("version", 0);
        SCOPED_TRACE("round " + std::to_string(round) + ", version " + std::to_string(version));
        EXPECT_GT(version, last);  // at least the save that signalled, never an older one
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(s.Get("key" + std::to_string(k), 0), version);
        EXPECT_EQ(s.Get("text", "").size(), 1000u + version % 700);
        EXPECT_FALSE(log.Contains("Exception deserialize"));
        recovered += log.Contains("Recover ");
        last = version;
    }
    // How many kills landed between moving the old file aside and publishing the new one.
    RecordProperty("recovered_from_backup", recovered);
    Engine::Log::SetConsole(true);
    unsetenv("CRAGWATCH_DATA_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

// `cragwatch --headless --chapter ID --seed N`: one whole match played by the autopilot,
// ending with the result line and the match-state hash. Frames of 0.1 s keep each run short.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the built game as child processes and checks the lines it prints. Play builds the command
// line, waits for the process and returns its result, hash and summary lines with the exit status
// in a MatchRun; the tests compare those lines between runs or with fixed patterns. Some runs go
// on other threads through std::async, so Play numbers its data directories from an atomic
// counter. The fixture's temporary directory holds that data, the recording and the report, and is
// deleted after each test.
struct MatchRun {
    int code = -1;
    std::vector<std::string> lines;
    // The second line from the end, which is the result for a single match (result, hash). After a
    // series the summary comes last, so the tests index lines directly there.
    std::string Result() const { return lines.size() >= 2 ? lines[lines.size() - 2] : ""; }
    std::string Hash() const { return lines.empty() ? "" : lines.back(); }
};

struct MatchRunTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/cragwatch-match-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The game's own lines (log lines start with a bracket).
    MatchRun Play(const std::string& args) {
        // fetch_add hands each concurrent call its own number (data-0, data-1, ...), so no two
        // processes share saved data.
        std::string data = dir + "/data-" + std::to_string(runs.fetch_add(1));
        std::filesystem::create_directories(data);
        std::string cmd = "CRAGWATCH_DATA_DIR=" + data + " " + std::string(CW_BINARY_DIR) +
                          "/app/cragwatch/cragwatch --headless --fixed-dt 0.1 " + args +
                          " 2>/dev/null";
        MatchRun run;
        FILE* p = popen(cmd.c_str(), "r");
        // A failed start keeps code at -1 and lines empty, which the callers' checks on either one
        // reject.
        if (!p) return run;
        std::array<char, 4096> buf{};
        while (fgets(buf.data(), buf.size(), p)) {
            std::string line(buf.data());
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (line.rfind("result: ", 0) == 0 || line.rfind("match state ", 0) == 0 ||
                line.rfind("summary: ", 0) == 0)
                run.lines.push_back(line);
        }
        // pclose waits for the process to end, so files it wrote are complete when Play returns.
        // The value is a wait status, not the plain exit code (on Linux exit 1 arrives as 256), so
        // compare it with 0 alone.
        run.code = pclose(p);
        return run;
    }
    std::atomic<int> runs{0};
};

const std::regex ResultLine(R"(result: (win|lose|timeout), delivered \d+/\d+ in \d+ s)");
const std::regex HashLine(R"(match state [0-9a-f]{16})");

}  // namespace

TEST_F(MatchRunTest, EveryChapterPlaysToAResult) {
    const std::vector<int> chapters = {1, 2, 3, 4, 5, 6, 7};
    // A future from std::async waits in its destructor, so even when an ASSERT leaves the test
    // early, every process has ended before TearDown deletes the directory.
    std::vector<std::future<MatchRun>> runs;
    for (int i : chapters)
        runs.push_back(std::async(std::launch::async, [this, i] {
            return Play("--chapter chapter0" + std::to_string(i) + " --seed 3");
        }));
    for (size_t k = 0; k < chapters.size(); ++k) {
        std::string chapter = "chapter0" + std::to_string(chapters[k]);
        MatchRun run = runs[k].get();
        EXPECT_EQ(run.code, 0) << chapter;
        ASSERT_EQ(run.lines.size(), 2u) << chapter;
        EXPECT_TRUE(std::regex_match(run.Result(), ResultLine)) << chapter << ": " << run.Result();
        EXPECT_TRUE(std::regex_match(run.Hash(), HashLine)) << chapter << ": " << run.Hash();
    }
}

TEST_F(MatchRunTest, ASeedPlaysTheSameMatchAndAReplayReachesTheSameState) {
    auto againRun =
        std::async(std::launch::async, [this] { return Play("--chapter chapter02 --seed 11"); });
    auto otherRun =
        std::async(std::launch::async, [this] { return Play("--chapter chapter02 --seed 12"); });
    MatchRun first = Play("--chapter chapter02 --seed 11 --record " + dir + "/rec.txt");
    MatchRun again = againRun.get();
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.lines, again.lines);
    // Has to follow the recording run, and names neither chapter nor seed.
    MatchRun replay = Play("--replay " + dir + "/rec.txt");
    EXPECT_EQ(replay.lines, first.lines);
    MatchRun other = otherRun.get();
    EXPECT_NE(other.Hash(), first.Hash());
}

TEST_F(MatchRunTest, CheckedInMatchState) {
    // The hash of this seed's match; it changes only when the game's behaviour does.
    MatchRun run = Play("--chapter chapter01 --seed 1");
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.Hash(), "match state fb01cf8a42add41b");
}

TEST_F(MatchRunTest, EachMatchOfASeriesPlaysAsItsSeedAlone) {
    // The second match of a series starts from a reloaded scene; nothing of the first may
    // reach it (shared variables, relays, the clock, the pools, the session's own record).
    auto alone21 =
        std::async(std::launch::async, [this] { return Play("--chapter chapter01 --seed 21"); });
    auto alone22 =
        std::async(std::launch::async, [this] { return Play("--chapter chapter01 --seed 22"); });
    MatchRun series = Play("--chapter chapter01 --seed 21 --matches 2");
    // Two matches give result, hash, result, hash and a summary: 2 * 2 + 1 = 5 lines. The second
    // match takes the next seed, 22.
    ASSERT_EQ(series.lines.size(), 5u);
    MatchRun first = alone21.get(), second = alone22.get();
    ASSERT_EQ(first.lines.size(), 2u);
    ASSERT_EQ(second.lines.size(), 2u);
    EXPECT_EQ(series.lines[0], first.Result());
    EXPECT_EQ(series.lines[1], first.Hash());
    EXPECT_EQ(series.lines[2], second.Result());
    EXPECT_EQ(series.lines[3], second.Hash());
}

TEST_F(MatchRunTest, BalanceRunsPlayEverySeedAndSumUp) {
    MatchRun series = Play("--chapter chapter01 --seed 20 --matches 2 --report " + dir + "/r.json");
    ASSERT_EQ(series.lines.size(), 5u);  // two results with their hashes, then the summary
    EXPECT_TRUE(std::regex_match(series.lines[0], ResultLine)) << series.lines[0];
    EXPECT_TRUE(std::regex_match(series.lines[2], ResultLine)) << series.lines[2];
    EXPECT_EQ(series.lines[4].rfind("summary: 2 matches, win rate ", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir + "/r.json"));
    // A missing recording has to end in a non-zero status instead of an ordinary match.
    EXPECT_NE(Play("--replay " + dir + "/missing.txt").code, 0);
}

/*
 * Starts the built game as a child process and judges it by its exit code and its standard error.
 * The tests expect 0 for a run that finishes, 1 for content that is refused and 2 for a bad
 * command line. Those that need faulty content write it into a temporary folder, run the game on
 * it and delete the folder before checking, so a failed expectation leaves nothing behind. Folder
 * names carry the process id, which keeps test processes running side by side apart.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int exitCode;
    std::string errors;
};

// Blocks until the game has ended, then reads the error text back from a temporary file. `args`
// goes into the shell command unquoted, so a path with spaces would be split into several
// arguments.
Outcome Cragwatch(const std::string& args) {
    fs::path err = fs::temp_directory_path() / ("cw_content_run_" + std::to_string(::getpid()));
    std::string cmd = std::string(CW_BINARY_DIR) + "/app/cragwatch/cragwatch --headless " + args +
                      " >/dev/null 2>" + err.string();
    int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(err);
    // std::system returns a wait status, not the exit code itself. A game ended by a signal gives
    // -1, which matches none of the expected codes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}
}  // namespace

TEST(ContentRun, SampleContentRunsItsScene) {
    Outcome r =
        Cragwatch("--frames 5 --scene sample --content " + std::string(CW_SOURCE_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
}

TEST(ContentRun, BrokenContentStopsWithEveryProblemListed) {
    fs::path dir = fs::temp_directory_path() / ("cw_broken_" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets");
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the game starts.
    std::ofstream(dir / "assets/a.json") << R"({"type": "Event", "id": "a", "ticker": "clock"})";
    std::ofstream(dir / "b.json") << R"({"type": "Evnt", "id": "b"})";
    Outcome r = Cragwatch("--frames 1 --content " + dir.string());
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 1);
    // The total shows that loading carries on past the first problem; a loader that stopped there
    // could not count four. The next two checks look for the problem in each file, with its path
    // relative to the content folder.
    EXPECT_NE(r.errors.find("4 problems in content"), std::string::npos) << r.errors;
    EXPECT_NE(
        r.errors.find("assets/a.json /ticker: no asset with id \"clock\" (expected a Ticker)"),
        std::string::npos)
        << r.errors;
    EXPECT_NE(r.errors.find("b.json /type: unknown type \"Evnt\""), std::string::npos) << r.errors;
}

TEST(ContentRun, ContentWithoutTheTickerAssetIsRefused) {
    fs::path dir = fs::temp_directory_path() / ("cw_no_ticker_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The file repeats no mistake from the test above: its type is known and it refers to nothing,
    // so the complaint is about the asset that is absent.
    std::ofstream(dir / "e.json") << R"({"type": "Event", "id": "e"})";
    Outcome r = Cragwatch("--frames 1 --content " + dir.string());
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find("the game needs a Ticker asset with id \"ticker\""), std::string::npos)
        << r.errors;
}

TEST(ContentRun, NumbersOnTheCommandLineAreRefusedRatherThanBent) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each entry pairs arguments with the start of the expected message, which is searched for as
    // a substring. 18446744073709551616 is 2^64, one more than 64 unsigned bits hold, so a parser
    // that wrapped round would turn it into 0.
    const Case cases[] = {
        {"--fixed-dt nan", "--fixed-dt: expected seconds from 0.0001 to 0.333333"},
        {"--fixed-dt 0.5", "--fixed-dt: expected seconds"},  // past the frame clamp
        {"--fixed-dt 0", "--fixed-dt: expected seconds"},
        {"--fixed-dt 1/60", "--fixed-dt: expected seconds"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", "--seed: expected a whole number"},
        {"--seed 12x", "--seed: expected a whole number"},
        {"--frames 18446744073709551616", "--frames: expected a whole number"},
        {"--frames -3", "--frames: expected a whole number"},
        {"--window 720", "--window: expected WIDTHxHEIGHT"},
        {"--window 0x720", "--window: expected WIDTHxHEIGHT"},
        {"--window 720x-1280", "--window: expected WIDTHxHEIGHT"},
        {"--safe-area 10,0,0", "--safe-area: expected LEFT,BOTTOM,RIGHT,TOP"},
        {"--safe-area 700,0,600,0", "--safe-area: expected LEFT,BOTTOM,RIGHT,TOP"},
    };
    for (const Case& c : cases) {
        // Names the arguments in a failure message, as all cases share the same two checks.
        SCOPED_TRACE(c.args);
        Outcome r = Cragwatch(std::string(c.args) + " --scene sample");
        // Code 2, not 1, shows that the command line was refused and not the content.
        EXPECT_EQ(r.exitCode, 2) << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    }
    // The edges of each range still run.
    Outcome ok = Cragwatch(
        "--frames 2 --fixed-dt 0.3333333 --seed 18446744073709551615 --window 64x8192 "
        "--safe-area 0,0,63,8191 --scene "
        "sample --content " +
        std::string(CW_SOURCE_DIR) + "/content");
    // The seed is 2^64 - 1, the largest allowed, and insets of 63 and 8191 leave a single pixel
    // each way in a 64x8192 window.
    EXPECT_EQ(ok.exitCode, 0) << ok.errors;
}

TEST(ContentRun, AFolderWithoutTheGamesOwnAssetsIsRefused) {
    fs::path dir = fs::temp_directory_path() / ("cw_partial_" + std::to_string(::getpid()));
    // One tree serves both runs: the outer folder holds a single valid asset, the inner one
    // nothing.
    fs::create_directories(dir / "empty");
    std::ofstream(dir / "score.json") << R"({"type": "IntegerVariable", "id": "score"})";
    Outcome partial = Cragwatch("--frames 1 --content " + dir.string());
    Outcome empty = Cragwatch("--frames 1 --content " + (dir / "empty").string());
    fs::remove_all(dir);
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_NE(partial.errors.find("the game needs a Ticker asset with id \"ticker\""),
              std::string::npos)
        << partial.errors;
    // Checked along with the ticker to show that one run reports both missing assets.
    EXPECT_NE(partial.errors.find("the game needs a Pools asset with id \"pools\""),
              std::string::npos)
        << partial.errors;
    // A folder with no files at all gets a message of its own, but the same exit code.
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.errors.find("holds no content files"), std::string::npos) << empty.errors;
}

// The game from its start, headless: the first run asks for a name and a starting skin and
// goes into a match; the save folder then holds both, and a second run goes straight from the
// home screen into the furthest chapter.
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
    int exitCode = -1;
    std::string out;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct WholeGame : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cw-whole-game-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Outcome Game(const std::string& args) {
        fs::path out = dir / "out.txt";
        std::string cmd = "CRAGWATCH_DATA_DIR=" + dir.string() + " SDL_AUDIODRIVER=dummy " +
                          std::string(CW_BINARY_DIR) + "/app/cragwatch/cragwatch --headless " +
                          args + " >" + out.string() + " 2>&1";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out)};
    }
    std::string Dump() {
        fs::path out = dir / "dump.json";
        std::string cmd = std::string(CW_BINARY_DIR) + "/app/cragwatch-save/cragwatch-save dump " +
                          (dir / "data.dat").string() + " >" + out.string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return Slurp(out);
    }
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Up to the match start: the launch (4 s), the first-run popups and the match's loading.
constexpr const char* UntilTheMatch = "--frames 1000";

TEST_F(WholeGame, AFreshSaveAsksForANameAndASkinAndASecondRunContinues) {
    Outcome first = Game(std::string("--seed 11 ") + UntilTheMatch);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_TRUE(Has(first.out, "Ads initialized")) << first.out;
    EXPECT_TRUE(Has(first.out, "Analytics initialized"));
    EXPECT_TRUE(Has(first.out, "Remote Config fetched"));
    EXPECT_TRUE(Has(first.out, "home: name \"player"));
    EXPECT_TRUE(Has(first.out, "home: starting skin "));
    EXPECT_TRUE(Has(first.out, "Start_Chapter, chapter01"));
    std::string save = Dump();
    EXPECT_TRUE(Has(save, "\"playerName\"")) << save;
    EXPECT_TRUE(Has(save, "\"current_skin\"")) << save;
    EXPECT_TRUE(Has(save, "\"lastTimeLogin\"")) << save;

    Outcome second = Game(std::string("--seed 12 ") + UntilTheMatch);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_FALSE(Has(second.out, "home: name")) << second.out;
    EXPECT_FALSE(Has(second.out, "home: starting skin"));
    EXPECT_TRUE(Has(second.out, "plays chapter01")) << second.out;
    EXPECT_TRUE(Has(second.out, "Start_Chapter, chapter01"));
}

}  // namespace

// The game from its start, headless, against its save file: a first run from a fresh save
// folder asks for a name and a starting skin and plays three matches (the autopilot may win
// or lose them, and buys what the coins allow at home); what it printed must be what the save
// inspector reads from the save afterwards (coins, chapters, skins, name). A second run
// continues from that save: no first-run questions, the same player with the same coins.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::smatch> All(const std::string& text, const std::regex& re) {
    std::vector<std::smatch> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back(*it);
    return out;
}

std::set<std::string> Words(const std::string& list) {
    std::set<std::string> out;
    std::istringstream in(list);
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

// What a run said it left in the save: its last "home: saved ..." and coin lines.
struct Summary {
    std::string name, wearing;
    std::set<std::string> skins, chapters;
    double coins = -1;
    int matches = 0;
};

Summary Summarise(const std::string& out) {
    Summary s;
    std::smatch m;
    const std::regex saved(
        R"re(home: saved name "([^"]*)", wearing (\S+), skins ([^,]*), chapters ([^\n]*))re");
    auto lines = All(out, saved);
    if (!lines.empty()) {
        m = lines.back();
        s.name = m[1];
        s.wearing = m[2];
        s.skins = Words(m[3]);
        s.chapters = Words(m[4]);
    }
    const std::regex played(R"re(home: (\d+) matches played, ([0-9.]+) coins)re");
    auto totals = All(out, played);
    if (!totals.empty()) {
        s.matches = std::stoi(totals.back()[1]);
        s.coins = std::stod(totals.back()[2]);
    }
    return s;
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
    nlohmann::json Dump() {
        fs::path out = dir / "dump.json";
        std::string cmd = std::string(CW_BINARY_DIR) + "/app/cragwatch-save/cragwatch-save dump " +
                          (dir / "data.dat").string() + " >" + out.string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return nlohmann::json::parse(Slurp(out), nullptr, false);
    }
};

// Matches run at a coarser frame time than a player's: the autopilot plays them the same way,
// in a fraction of the frames.
constexpr const char* Quick = "--fixed-dt 0.05";

TEST_F(WholeGame, ThreeMatchesFromAFreshSaveLeaveWhatTheRunSaidAndASecondRunGoesOn) {
    Outcome first = Game(std::string("--seed 5 --matches 3 ") + Quick);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const std::string& out = first.out;
    EXPECT_TRUE(Has(out, "Ads initialized")) << out;
    EXPECT_TRUE(Has(out, "Analytics initialized"));
    EXPECT_TRUE(Has(out, "Remote Config fetched"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"re(home: name "(player\d+)")re"))) << out;
    const std::string name = m[1];
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"re(home: starting skin (\S+))re")));
    const std::string startingSkin = m[1];
    EXPECT_TRUE(Has(out, "Start_Chapter, chapter01"));
    const auto results = All(out, std::regex(R"re(result: (win|lose|timeout))re"));
    EXPECT_EQ(results.size(), 3u) << out;
    int wins = 0;
    for (const auto& r : results) wins += r[1] == "win";

    const Summary said = Summarise(out);
    EXPECT_EQ(said.matches, 3) << out;
    EXPECT_EQ(said.name, name);
    EXPECT_TRUE(said.skins.count(startingSkin)) << "the starting skin stays owned";
    EXPECT_TRUE(said.skins.count(said.wearing));
    EXPECT_TRUE(said.chapters.count("chapter01"));
    for (const auto& u : All(out, std::regex(R"re(home: unlocks (chapter\d+) for)re")))
        EXPECT_TRUE(said.chapters.count(u[1])) << u[1] << " was bought";

    // The save file says the same.
    nlohmann::json save = Dump();
    ASSERT_TRUE(save.is_object()) << save;
    auto value = [&](const std::string& key) {
        return save.contains(key) ? save[key]["value"] : nlohmann::json();
    };
    EXPECT_EQ(value("playerName"), name);
    EXPECT_EQ(value("current_skin"), said.wearing);
    ASSERT_TRUE(value("gold").is_number()) << save;
    EXPECT_DOUBLE_EQ(value("gold").get<double>(), said.coins);
    int savedWins = 0;
    for (auto& [key, v] : save.items()) {
        std::smatch k;
        if (std::regex_match(key, k, std::regex(R"re((skin\w+)_unlocked)re"))) {
            EXPECT_EQ(v["value"] == true, said.skins.count(k[1]) == 1) << key;
        } else if (std::regex_match(key, k, std::regex(R"re((chapter\d+)_unlocked)re"))) {
            EXPECT_EQ(v["value"] == true, said.chapters.count(k[1]) == 1) << key;
        } else if (std::regex_match(key, std::regex(R"re(chapter\d+_won)re"))) {
            savedWins += v["value"].get<int>();
        }
    }
    for (const std::string& skin : said.skins) EXPECT_EQ(value(skin + "_unlocked"), true) << skin;
    EXPECT_EQ(savedWins, wins) << "every win printed is on record";

    // A second run continues: the same player, straight to the home screen's choices, from
    // the coins the first one left.
    Outcome second = Game(std::string("--seed 6 --matches 1 ") + Quick);
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_FALSE(Has(second.out, "home: name")) << second.out;
    EXPECT_FALSE(Has(second.out, "home: starting skin"));
    double coins = said.coins;
    for (const auto& line : All(second.out, std::regex(R"re(home: ([^\n]*))re"))) {
        const std::string what = line[1];
        std::smatch c;
        if (std::regex_search(what, c, std::regex(R"re(for ([0-9.]+) coins)re"))) {
            coins -= std::stod(c[1]);  // bought before the match
            continue;
        }
        if (std::regex_search(what, c, std::regex(R"re(^coins ([0-9.]+), plays)re"))) {
            EXPECT_DOUBLE_EQ(std::stod(c[1]), coins) << second.out;
            break;
        }
    }
    const Summary then = Summarise(second.out);
    EXPECT_EQ(then.name, name);
    for (const std::string& c : said.chapters) EXPECT_TRUE(then.chapters.count(c)) << c;
    for (const std::string& s : said.skins) EXPECT_TRUE(then.skins.count(s)) << s;
    EXPECT_EQ(Dump()["playerName"]["value"], name);
}

}  // namespace

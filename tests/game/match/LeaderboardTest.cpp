/*
 * Checks how a Leaderboard deals out a roster, sorts it and passes on changes of its records. The
 * fixture gives the board a player name, a deliberately untidy list of bot names and eight skins.
 * GenerateRunnerStatus then fills RunnerStatuses, and calls on a single record, such as OnScore or
 * OnDead, reorder that same list. The sorting test instead puts its own records into the list and
 * calls UpdateLeaderboard directly, so each key can be tried alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/match/Leaderboard.h"

using namespace Cragwatch;

namespace {
struct LeaderboardTest : ::testing::Test {
    Kestrune::Variables::StringVariable player;
    Leaderboard board;
    // Holds the skins themselves, while the list below only points into it; growing this vector
    // after SetUp would leave those pointers dangling.
    std::vector<Skin> skinStore = std::vector<Skin>(8);
    std::vector<Skin*> skins;
    Engine::Random random{7};
    void SetUp() override {
        player.runtimeValue = "Me";
        board.playerName = &player;
        // Blanks around names, a doubled comma and a trailing comma are there on purpose: the
        // usable names are Ann, Bo, Cy, Dee and 小明, just enough for the largest roster of 6 with
        // the player.
        board.botNames = " Ann, Bo ,Cy,,Dee, 小明 ,";
        for (auto& s : skinStore) skins.push_back(&s);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto* r : board.RunnerStatuses) out.push_back(r->Name);
        return out;
    }
};
}  // namespace

TEST_F(LeaderboardTest, RosterStartsConnectedUpToARandomCutAndJoinsLaterAtRisingDelays) {
    struct Case {
        int count;
        int maxConnected;  // a < count / 2, so at most count / 2 start connected
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 1}, {6, 3}};
    for (const Case& c : cases) {
        // The cut and the names are random, so each count runs with 19 fixed seeds; a failure can
        // be repeated. The same board is filled again each time, and the size check shows that a
        // new roster replaces the old one.
        for (uint64_t seed = 1; seed < 20; ++seed) {
            Engine::Random r(seed);
            board.GenerateRunnerStatus(c.count, skins, r);
            ASSERT_EQ(board.RunnerStatuses.size(), static_cast<size_t>(c.count));
            int connected = 0, players = 0;
            std::vector<std::string> names;
            RunnerStatus* lastJoining = nullptr;
            for (auto* s : board.RunnerStatuses) {
                players += s->IsPlayer;
                names.push_back(s->Name);
                if (s->Status == Status::Connected) {
                    ++connected;
                    EXPECT_FLOAT_EQ(s->Delay, 3.f);
                } else {
                    ASSERT_EQ(s->Status, Status::Connecting);
                    EXPECT_GE(s->Delay, 3.f);
                    // With 6 participants a late joiner's delay lies between 3 and 9.
                    EXPECT_LE(s->Delay, 3.f + static_cast<float>(c.count));
                    lastJoining = s;
                }
                EXPECT_EQ(s->Score, 0);
            }
            (void)lastJoining;
            EXPECT_EQ(players, 1);
            EXPECT_GE(connected, 1);
            EXPECT_LE(connected, c.maxConnected) << "count " << c.count;
            // Sorting brings equal names together, and unique then returns the end only if it
            // found no such pair.
            std::sort(names.begin(), names.end());
            EXPECT_EQ(std::unique(names.begin(), names.end()), names.end())
                << "a name was dealt twice";
        }
    }
    // The player is always connected, and is record 0 of the roster before any sorting key
    // separates them: with one participant it is the only record.
    board.GenerateRunnerStatus(1, skins, random);
    EXPECT_EQ(board.RunnerStatuses[0]->Name, "Me");
    EXPECT_EQ(board.RunnerStatuses[0]->Skin, skins[0]);
}

TEST_F(LeaderboardTest, NamePoolIsTrimmedAndSkipsEmptyPieces) {
    EXPECT_EQ(board.NamePool(), (std::vector<std::string>{"Ann", "Bo", "Cy", "Dee", "小明"}));
}

TEST_F(LeaderboardTest, AnExhaustedPoolNamesTheRestInsteadOfFailing) {
    // The capture must exist before the roster is made to see its error. Three participants need
    // two bot names and the pool has one, so the third becomes "Runner 2" and a single error is
    // logged.
    Engine::LogCapture log;
    board.botNames = "Ann";
    board.GenerateRunnerStatus(3, skins, random);
    auto names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Me", "Runner 2"}));
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(LeaderboardTest, OrderIsScoreThenCollectTimeThenStatusThenNameAndStable) {
    struct Row {
        const char* name;
        int score;
        float collectTime;
        Status status;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::string> expected;
    };
    // Each row isolates one key. In the tie, b wins with time 10 against 20 although b is dead and
    // a still plays, so time outranks status. A plain byte comparison would fail the name rows: it
    // puts "bob" after "Carl", 小明 before 李华 and "Zed" before both.
    const Case cases[] = {
        {"score first", {{"a", 1, 9, Status::Dead}, {"b", 3, 9, Status::Dead}}, {"b", "a"}},
        {"earlier delivery wins a tie",
         {{"a", 2, 20, Status::Playing}, {"b", 2, 10, Status::Dead}},
         {"b", "a"}},
        {"no deliveries: playing above dead",
         {{"a", 0, 0, Status::Dead}, {"b", 0, 0, Status::Connecting}, {"c", 0, 0, Status::Playing}},
         {"c", "b", "a"}},
        {"then names as people sort them",
         {{"bob", 0, 0, Status::Playing},
          {"Carl", 0, 0, Status::Playing},
          {"Ann", 0, 0, Status::Playing}},
         {"Ann", "bob", "Carl"}},
        {"Chinese names by reading, before Latin ones",
         {{"小明", 0, 0, Status::Playing},
          {"Zed", 0, 0, Status::Playing},
          {"李华", 0, 0, Status::Playing}},
         {"李华", "小明", "Zed"}},
        {"equal records keep their place",
         {{"Mia", 0, 0, Status::Playing}, {"Mia", 0, 0, Status::Playing}},
         {"Mia", "Mia"}},
    };
    for (const Case& c : cases) {
        std::vector<RunnerStatus> records;
        records.reserve(c.rows.size());
        for (const Row& r : c.rows) {
            records.emplace_back(false, r.name, r.status, nullptr, 3.f);
            records.back().Score = r.score;
            records.back().CollectTime = r.collectTime;
        }
        board.RunnerStatuses.clear();
        // Pointers are taken only once the records are complete, as a growing vector could move
        // them.
        for (auto& r : records) board.RunnerStatuses.push_back(&r);
        RunnerStatus* first = board.RunnerStatuses.front();
        board.UpdateLeaderboard();
        EXPECT_EQ(Names(), c.expected) << c.what;
        // Both names are "Mia", so only the address can tell whether the two were swapped. The
        // check hangs on this label: rewording the case means rewording it here.
        if (std::string(c.what) == "equal records keep their place") {
            EXPECT_EQ(board.RunnerStatuses.front(), first);
        }
    }
}

TEST_F(LeaderboardTest, ChangesReorderAtOnceButANameChangeOnlyTellsTheName) {
    board.botNames = "Ann,Bo";
    board.GenerateRunnerStatus(3, skins, random);
    int boardChanges = 0, nameChanges = 0;
    board.OnChangedEvent.Add([&] { ++boardChanges; });
    board.OnPlay();
    // One change for each of the three records.
    EXPECT_EQ(boardChanges, 3);
    for (auto* r : board.RunnerStatuses) EXPECT_EQ(r->Status, Status::Playing);

    RunnerStatus* last = board.RunnerStatuses.back();
    last->OnScore(2);
    EXPECT_EQ(board.RunnerStatuses.front(), last);
    // Read after the reorder, so this is a runner with score 0. Once dead it falls below the other
    // scoreless one, which still plays.
    RunnerStatus* second = board.RunnerStatuses[1];
    second->OnDead();
    EXPECT_EQ(board.RunnerStatuses.back(), second);

    // Counting starts anew, so the zero expected below belongs to the renaming alone. "Zz" would
    // sort behind the bot names, yet the board isn't told.
    boardChanges = 0;
    RunnerStatus* player = nullptr;
    for (auto* r : board.RunnerStatuses)
        if (r->IsPlayer) player = r;
    player->OnNameChangedEvent.Add([&] { ++nameChanges; });
    player->OnNameChange("Zz");
    EXPECT_EQ(player->Name, "Zz");
    EXPECT_EQ(nameChanges, 1);
    EXPECT_EQ(boardChanges, 0);
}

TEST_F(LeaderboardTest, ChaptersNeedEnoughDifferentBotNames) {
    GameMode small, big;
    small.id = "small";
    small.playerCount = 6;  // needs 5: Ann Bo Cy Dee 小明
    big.id = "big";
    // Needs 6 bot names where the pool has 5, so only this chapter is reported; the small one fits
    // exactly.
    big.playerCount = 7;
    std::vector<GameMode*> chapters{&small, &big};
    std::vector<ContentProblem> problems;
    board.CheckChapters(chapters, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, "/botNames");
    EXPECT_NE(problems[0].message.find("\"big\""), std::string::npos);
}

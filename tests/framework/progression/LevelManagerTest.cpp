// The level list: a fresh save starts at the first level, transitions save and raise in
// order, attempts count per level, and the list runs out by its replay mode (5, 12 and 30
// levels), with a corrupt stored state read as a first play.
#include <any>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "framework/progression/LevelManager.h"
#include "tests/framework/progression/ProgressionFixture.h"

namespace Kestrune::Progression::Testing {
namespace {

using DataStorage::GameData;

// Supplies one set of events with recording listeners, and builds managers wired to them. heard
// keeps the order of the raises by name, and lastData keeps the values sent with the latest
// dictionary event.
struct LevelTest : ProgressionTest {
    std::vector<std::string> heard;
    Events::Event& ended = New<Events::Event>();
    Events::DictionaryEvent& started = New<Events::DictionaryEvent>();
    Events::DictionaryEvent& completed = New<Events::DictionaryEvent>();
    Events::DictionaryEvent& failed = New<Events::DictionaryEvent>();
    Events::DictionaryEvent& restarted = New<Events::DictionaryEvent>();
    Events::DictionaryData lastData;

    // Listens to the one event that carries no values, so it leaves lastData as it was.
    struct Plain : Events::IEventListener<> {
        LevelTest* t;
        void OnEventRaised() override { t->heard.push_back("ended"); }
    } plain;
    struct Dict : Events::IEventListener<Events::DictionaryData> {
        LevelTest* t;
        std::string name;
        void OnEventRaised(const Events::DictionaryData& d) override {
            t->heard.push_back(name);
            // Overwritten whichever of the four events was raised, so a check has to come before
            // the next raise it is not about.
            t->lastData = d;
        }
    } onStart, onCompleted, onFailed, onRestart;

    // Builds a manager over levels L0, L1 and so on, without initialising it. Tests may call it
    // many times: the events ignore a listener they already hold, so heard gets no double entries.
    LevelManager& Manager(int count, RunOutOfLevel mode = RunOutOfLevel::PlayFromBeginning) {
        std::vector<LevelData*> levels;
        for (int i = 0; i < count; ++i)
            levels.push_back(
                &New<LevelData>([&](LevelData& l) { l.id = "L" + std::to_string(i); }));
        plain.t = this;
        ended.AddListener(&plain);
        // The three arrays run in parallel; one index ties together a listener, its event and the
        // name it records.
        Dict* ds[] = {&onStart, &onCompleted, &onFailed, &onRestart};
        Events::DictionaryEvent* es[] = {&started, &completed, &failed, &restarted};
        const char* names[] = {"start", "completed", "failed", "restart"};
        for (int i = 0; i < 4; ++i) {
            ds[i]->t = this;
            ds[i]->name = names[i];
            es[i]->AddListener(ds[i]);
        }
        return New<LevelManager>([&](LevelManager& m) {
            m.runOutOfLevel = mode;
            m.analyticsLevelStartEvent = &started;
            m.analyticsLevelCompletedEvent = &completed;
            m.analyticsLevelFailedEvent = &failed;
            m.analyticsLevelRestartEvent = &restarted;
            m.levelEndedEvent = &ended;
            m.levels = levels;
        });
    }
    // What the next run sees: the file reloaded and the asset loaded afresh.
    void Relaunch(LevelManager& m) {
        // Storage is reloaded first, because Initialize reads the saved state and must see what
        // reached the file.
        Reload();
        m.OnAfterDeserialize();
        m.Initialize();
    }
};

TEST_F(LevelTest, FreshSaveStartsAtTheFirstLevelPlayingAndSavesIt) {
    LevelManager& m = Manager(5);
    // Asked before Initialize, so the call has to choose the first level itself. The Reload below
    // shows that the choice was also saved.
    LevelData* current = m.GetCurrentLevel();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Id(), "L0");
    Reload();
    EXPECT_EQ(m.State(), PlayState::Playing);
    EXPECT_EQ(m.LevelID(), "L0");
}

TEST_F(LevelTest, TransitionsSaveRaiseInOrderAndCountAttempts) {
    LevelManager& m = Manager(12);
    m.Initialize();
    m.OnLevelStart("L0");
    m.OnLevelFailed("L0");
    m.OnLevelStart("L0");
    // Read right after the second start, whose values it checks. The failure in between does not
    // raise the count.
    EXPECT_EQ(std::any_cast<int32_t>(*lastData.TryGet("attemptNum")), 2);
    m.OnLevelCompleted("L0");
    // The ended event comes before failed and before completed, so its listeners run while the
    // outcome has not been announced yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "ended", "failed", "start", "ended",
                                               "completed"}));
    // For the first level, index is 1 while name is 0. The casts need exactly int32_t and throw
    // for any other stored type.
    EXPECT_EQ(std::any_cast<int32_t>(*lastData.TryGet("index")), 1);
    EXPECT_EQ(std::any_cast<int32_t>(*lastData.TryGet("name")), 0);
    EXPECT_EQ(std::any_cast<std::string>(*lastData.TryGet("id")), "L0");
    EXPECT_TRUE(Logged("Level 1 failed"));
    EXPECT_TRUE(Logged("Level 1 Completed"));
    Reload();  // every transition was saved at once
    EXPECT_EQ(m.State(), PlayState::Completed);
    EXPECT_EQ(m.CompletedLevelCount(), 1);
    EXPECT_EQ(m.LevelIndex(), 0);
    EXPECT_EQ(m.GetLevelAttempt("L0"), 2);
    // Restarting after the completion takes it back.
    m.OnLevelRestart("L0");
    // The restart lowers the count from 1 to 0, so finishing the level again does not count it
    // twice.
    EXPECT_EQ(m.CompletedLevelCount(), 0);
    EXPECT_EQ(m.State(), PlayState::Playing);
    EXPECT_EQ(heard.back(), "restart");
    // A completion carries the next launch to the next level.
    m.OnLevelCompleted("L0");
    // The completion alone does not move on; the next launch finds a completed level and steps
    // from L0 to L1.
    Relaunch(m);
    EXPECT_EQ(m.LevelID(), "L1");
    EXPECT_EQ(m.State(), PlayState::Playing);
    EXPECT_EQ(m.GetCurrentLevel()->DisplayIndex, 1);
}

TEST_F(LevelTest, AfterTheLastLevelTheReplayModeChoosesTheNext) {
    struct Case {
        int count;
        RunOutOfLevel mode;
        int current;  // position of the level just finished
        std::set<int> next;
    };
    // In random mode levels follow each other inside blocks of six, so 7 leads to 8. After the
    // last level of a block, the first level of a later block is drawn: 30 levels offer 6, 12, 18
    // and 24, and 12 levels offer just 6. Position 0 is left out of the draw but is the way back
    // when a short list of 5 or 6 ends. The last-level mode goes to the end even from the middle,
    // as 2 of 5 leads to 4.
    const Case cases[] = {
        {12, RunOutOfLevel::PlayFromBeginning, 11, {0}},
        {5, RunOutOfLevel::PlayFromBeginning, 4, {0}},
        {5, RunOutOfLevel::PlayLastLevel, 2, {4}},
        {30, RunOutOfLevel::PlayLastLevel, 29, {29}},
        {5, RunOutOfLevel::PlayRandomLevel, 4, {0}},
        {5, RunOutOfLevel::PlayRandomLevel, 1, {2}},
        {12, RunOutOfLevel::PlayRandomLevel, 5, {6}},
        {12, RunOutOfLevel::PlayRandomLevel, 11, {6}},
        {12, RunOutOfLevel::PlayRandomLevel, 7, {8}},
        {30, RunOutOfLevel::PlayRandomLevel, 29, {6, 12, 18, 24}},
        {30, RunOutOfLevel::PlayRandomLevel, 17, {6, 12, 18, 24}},
        {30, RunOutOfLevel::PlayRandomLevel, 3, {4}},
        // Fewer than two whole blocks: the draw stays inside the list.
        {8, RunOutOfLevel::PlayRandomLevel, 5, {6}},
        {6, RunOutOfLevel::PlayRandomLevel, 5, {0}},
    };
    // A fixed seed makes the draws the same on each run.
    Engine::Random::Shared().Seed(5);
    for (const Case& c : cases) {
        // Each row needs an empty save, or its manager would continue from the level stored by the
        // row before.
        GameData::Storage().Clear();
        LevelManager& m = Manager(c.count, c.mode);
        m.Initialize();
        m.SetLevelID("L" + std::to_string(c.current));
        // The replay mode matters once the list has been played through. With 30 levels at
        // position 17 the count is 48, well past the first pass.
        m.SetCompletedLevelCount(c.count + c.current + 1);  // on the second pass
        std::set<int> seen;
        // Two hundred draws make a missing value practically impossible with four choices. Rows
        // with one answer also show that asking for the next level does not advance the current
        // one.
        for (int i = 0; i < 200; ++i) {
            LevelData* next = m.GetNextLevel();
            ASSERT_NE(next, nullptr) << c.count << " " << c.current;
            seen.insert(next->Index);
        }
        EXPECT_EQ(seen, c.next) << c.count << " levels, after " << c.current;
    }
}

TEST_F(LevelTest, DisplayIndexCountsOnPastTheEndOfTheList) {
    LevelManager& m = Manager(12);
    m.Initialize();
    for (int i = 0; i < 12; ++i) {
        // Completing raises the count and OnNextLevel moves on, so twelve rounds walk the list
        // once and return to its start.
        m.OnLevelCompleted(m.LevelID());
        m.OnNextLevel();
    }
    LevelData* current = m.GetCurrentLevel();
    EXPECT_EQ(current->Index, 0);
    // The display number keeps growing: one full pass of 12 plus position 0 gives 12, and position
    // 1 gives 13.
    EXPECT_EQ(current->DisplayIndex, 12);
    EXPECT_EQ(m.GetLevel(1)->DisplayIndex, 13);
}

TEST_F(LevelTest, CorruptStoredStateIsReadAsAFirstPlayAndLeavesTheOtherKeys) {
    struct Case {
        const char* name;
        std::function<void()> store;
    };
    // Three ways for the stored value to be bad: an enum value with no matching state, a negative
    // number, and text that is no number.
    const Case cases[] = {
        {"out of the list",
         [] {
             GameData::Set("PLAY_STATE",
                           DataStorage::EnumValue{"Kestrune.Progression.PlayState", 7});
         }},
        {"negative", [] { GameData::Set("PLAY_STATE", int32_t{-1}); }},
        {"not a number", [] { GameData::Set("PLAY_STATE", std::string("Playing?")); }},
    };
    for (const Case& c : cases) {
        GameData::Storage().Clear();
        // Emptied for each row, so the message found below comes from this row's value.
        log.clear();
        GameData::Set("LEVEL_ID", std::string("L3"));
        GameData::Set("COMPLETED_LEVEL_COUNT", int32_t{3});
        GameData::Set("attempt_L3", int32_t{4});
        // Must come before Initialize, which reads the stored state.
        c.store();
        LevelManager& m = Manager(5);
        m.Initialize();
        EXPECT_TRUE(Logged("PLAY_STATE")) << c.name;
        EXPECT_EQ(m.State(), PlayState::Playing) << c.name;
        // L3 was stored, but a first play begins at L0. The completed count and the attempts are
        // kept, so a bad state does not cost the player that progress.
        EXPECT_EQ(m.LevelID(), "L0") << c.name;
        EXPECT_EQ(m.CompletedLevelCount(), 3) << c.name;
        EXPECT_EQ(m.GetLevelAttempt("L3"), 4) << c.name;
    }
}

TEST_F(LevelTest, ChoosingALevelOutsideTheListChangesNothing) {
    LevelManager& m = Manager(5);
    m.Initialize();
    LevelData& stray = New<LevelData>([](LevelData& l) { l.id = "stray"; });
    // The level is a valid asset with an id, but it is not in the manager's list, so the call is
    // logged and refused.
    m.SetCurrentLevel(stray);
    EXPECT_TRUE(Logged("Drag level to LevelManager first!"));
    EXPECT_EQ(m.LevelID(), "L0");
    m.SetCurrentLevel(*m.GetLevel(3));
    Reload();
    EXPECT_EQ(m.LevelID(), "L3");
    // Choosing position 3 also sets the completed count to 3, as if L0 to L2 had been finished.
    EXPECT_EQ(m.CompletedLevelCount(), 3);
    // The same level now stands in the list twice, which CheckId reports as a repeated id.
    m.levels.push_back(m.GetLevel(1));
    m.CheckId();
    EXPECT_TRUE(Logged("Duplicate id: L1"));
}

}  // namespace
}  // namespace Kestrune::Progression::Testing

/*
 * Decides which level is played and records how it went, with all progress held in GameData rather
 * than in the object. Initialize numbers the levels and turns a stored Completed into the next
 * level; after that the start, completed, failed and restart methods move the state on, save, and
 * only then raise their events. The completed count drives the choice of level: GetNextLevel uses
 * it as a list index until the list runs out, then follows runOutOfLevel.
 */
#include "framework/progression/LevelManager.h"

#include <algorithm>
#include <any>
#include <map>

#include "engine/core/Fields.h"
#include "engine/math/Random.h"
#include "framework/datatypes/ConversionError.h"
#include "framework/storage/GameData.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Progression {

using DataStorage::GameData;
using Utils::Logwright;

namespace {
constexpr const char* kLevelId = "LEVEL_ID";
constexpr const char* kPlayState = "PLAY_STATE";
constexpr const char* kCompleted = "COMPLETED_LEVEL_COUNT";

// Relies on FirstTimePlay and Failed being the lowest and highest values, so a state added after
// Failed must move the upper bound.
bool IsPlayState(int32_t v) {
    return v >= static_cast<int32_t>(PlayState::FirstTimePlay) &&
           v <= static_cast<int32_t>(PlayState::Failed);
}
}  // namespace

void LevelData::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("levelPrefab", levelPrefab);
}

std::string LevelManager::LevelID() const {
    return GameData::Get(kLevelId, "");
}
// This and the other setters change GameData without saving; the methods that report progress save
// once after their group of changes.
void LevelManager::SetLevelID(const std::string& id) {
    GameData::Set(kLevelId, id);
}
PlayState LevelManager::State() const {
    return StoredState();
}
void LevelManager::SetState(PlayState state) {
    GameData::Set(kPlayState, state);
}
int32_t LevelManager::CompletedLevelCount() const {
    return GameData::Get<int32_t>(kCompleted, 0);
}
void LevelManager::SetCompletedLevelCount(int32_t count) {
    GameData::Set(kCompleted, count);
}
int32_t LevelManager::LevelIndex() const {
    int32_t completed = CompletedLevelCount();
    // Completing a level has already raised the count past it, so one is taken off: a count of 4
    // gives index 3 when Completed, but 4 while Playing.
    return State() == PlayState::Completed ? completed - 1 : completed;
}

// The bad value is not overwritten here, so each read logs again until SetState stores a good one.
PlayState LevelManager::StoredState() const {
    PlayState state = PlayState::FirstTimePlay;
    try {
        state = GameData::Get<PlayState>(kPlayState, PlayState::FirstTimePlay);
    } catch (const ConversionError& e) {
        Logwright::LogErrorFormat("PLAY_STATE cannot be read ({0}): playing as a first time play",
                                  e.what());
        return PlayState::FirstTimePlay;
    }
    if (!IsPlayState(static_cast<int32_t>(state))) {
        Logwright::LogErrorFormat(
            "PLAY_STATE {0} is not a play state: playing as a first time play",
            static_cast<int32_t>(state));
        return PlayState::FirstTimePlay;
    }
    return state;
}

void LevelManager::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    BaseSO::Initialize();
    // Empty slots are skipped but still counted, so Index stays equal to the position in the list.
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i]) levels[i]->Initialize(static_cast<int32_t>(i));
    // Leaves before the state is looked at, so an empty list does not alter the stored progress.
    if (levels.empty()) {
        Logwright::LogErrorFormat("{0}: no levels", id);
        return;
    }
    switch (StoredState()) {
        case PlayState::FirstTimePlay:
            OnFirstTimePlay();
            break;
        case PlayState::Completed:
            OnNextLevel();
            break;
        // An unfinished or failed level is resumed under its stored id.
        case PlayState::Playing:
        case PlayState::Failed:
            break;
    }
    // An id that matches no level, for example one since taken out of the list, is replaced by the
    // level the completed count leads to.
    if (!GetLevel(LevelID())) {
        if (LevelData* next = GetNextLevel()) SetLevelID(next->Id());
    }
}

LevelData* LevelManager::GetLevel(const std::string& levelId) const {
    for (LevelData* l : levels)
        if (l && l->Id() == levelId) return l;
    return nullptr;
}

LevelData* LevelManager::GetLevel(int32_t index) const {
    if (index < 0 || index >= LevelCount()) return nullptr;
    return levels[static_cast<size_t>(index)];
}

int32_t LevelManager::IndexOf(const std::string& levelId) const {
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] && levels[i]->Id() == levelId) return static_cast<int32_t>(i);
    return -1;
}

LevelData* LevelManager::GetCurrentLevel() {
    Initialize();
    LevelData* current = GetLevel(LevelID());
    if (!current) return nullptr;
    // Shifts the shown numbers so the current level shows the completed count. With 10 levels, 12
    // completed and the current Index 2, the offset is 10 and the level shows 12.
    int32_t offset = CompletedLevelCount() - current->Index;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i]) levels[i]->DisplayIndex = static_cast<int32_t>(i) + offset;
    return current;
}

LevelData* LevelManager::GetNextLevel() const {
    int32_t count = LevelCount();
    if (count == 0) return nullptr;
    // A negative stored count is read as zero, which keeps the modulo below from giving a negative
    // index.
    int32_t completed = std::max(CompletedLevelCount(), 0);
    if (completed < count) return GetLevel(completed);
    switch (runOutOfLevel) {
        case RunOutOfLevel::PlayFromBeginning:
            // With 10 levels and 12 completed this gives index 2.
            return GetLevel(completed % count);
        case RunOutOfLevel::PlayLastLevel:
            return GetLevel(count - 1);
        case RunOutOfLevel::PlayRandomLevel: {
            int32_t current = IndexOf(LevelID());
            // An unknown current id counts as the last level.
            if (current < 0) current = count - 1;
            // Levels inside a block follow in list order; only the last of a block, index 5, 11,
            // 17 and so on, leads to a draw.
            if (current % BlockSize != BlockSize - 1) return GetLevel((current + 1) % count);
            // A random later block from the second one on. With fewer than two whole blocks
            // the draw is clamped to the blocks that start inside the list; with none there
            // the list starts over.
            int32_t last = count / BlockSize - 1;
            // With 8 levels the line above gives 0 and this one 7 / 6 = 1, the partial block at
            // index 6. With 6 levels it stays 0, and the list starts over.
            if (last < 1) last = (count - 1) / BlockSize;
            if (last < 1) return GetLevel(0);
            int32_t k = Engine::Random::Shared().Range(1, last + 1);
            return GetLevel(BlockSize * k);
        }
    }
    // Reached only when runOutOfLevel holds a value outside its enum.
    return nullptr;
}

void LevelManager::OnFirstTimePlay() {
    SetState(PlayState::Playing);
    if (LevelData* first = GetLevel(0)) SetLevelID(first->Id());
    GameData::Save();
}

// Leaves the completed count alone, since OnLevelCompleted has already raised it.
void LevelManager::OnNextLevel() {
    if (LevelData* next = GetNextLevel()) SetLevelID(next->Id());
    SetState(PlayState::Playing);
    GameData::Save();
}

void LevelManager::Raise(Events::DictionaryEvent* analytics, const std::string& levelId) {
    if (!analytics) return;
    const LevelData* level = GetLevel(levelId);
    // An unknown id is reported with "index" 0 and "name" -1; a known one has its number from 1 in
    // "index" and from 0 in "name".
    int32_t index = level ? level->Index : -1;
    Events::DictionaryData data;
    data.Set("index", std::any(index + 1));
    data.Set("name", std::any(index));
    data.Set("id", std::any(levelId));
    data.Set("attemptNum", std::any(GetLevelAttempt(levelId)));
    analytics->Raise(data);
}

void LevelManager::OnLevelStart(const std::string& levelId) {
    SetState(PlayState::Playing);
    // Counted before the event is raised, so the first start reports attempt 1.
    SetLevelAttempt(levelId, GetLevelAttempt(levelId) + 1);
    GameData::Save();
    Raise(analyticsLevelStartEvent, levelId);
}

void LevelManager::OnLevelCompleted(const std::string& levelId) {
    SetState(PlayState::Completed);
    // Each call adds one, so call this once per win. The level id stays on the finished level
    // until OnNextLevel.
    SetCompletedLevelCount(CompletedLevelCount() + 1);
    GameData::Save();
    const LevelData* level = GetLevel(levelId);
    Logwright::LogFormat("Level {0} Completed", (level ? level->Index : -1) + 1);
    if (levelEndedEvent) levelEndedEvent->Raise();
    Raise(analyticsLevelCompletedEvent, levelId);
}

void LevelManager::OnLevelFailed(const std::string& levelId) {
    SetState(PlayState::Failed);
    GameData::Save();
    const LevelData* level = GetLevel(levelId);
    Logwright::LogFormat("Level {0} failed", (level ? level->Index : -1) + 1);
    if (levelEndedEvent) levelEndedEvent->Raise();
    Raise(analyticsLevelFailedEvent, levelId);
}

void LevelManager::OnLevelRestart(const std::string& levelId) {
    // Replaying a level just won takes its completion back, say from 5 to 4, so winning again does
    // not count twice. The state must be read before it is set to Playing.
    if (State() == PlayState::Completed) SetCompletedLevelCount(CompletedLevelCount() - 1);
    SetState(PlayState::Playing);
    GameData::Save();
    if (levelEndedEvent) levelEndedEvent->Raise();
    Raise(analyticsLevelRestartEvent, levelId);
}

void LevelManager::SetCurrentLevel(const LevelData& level) {
    int32_t position = -1;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == &level) position = static_cast<int32_t>(i);
    if (position < 0) {
        Logwright::LogError("Drag level to LevelManager first!");
        return;
    }
    SetLevelID(level.Id());
    // The position doubles as the completed count, so LevelIndex returns this level while it is
    // being played.
    SetCompletedLevelCount(position);
    SetState(PlayState::Playing);
    GameData::Save();
}

// Lookups by id return the first match, so a later level with the same id can't be reached that
// way. Ids are reported in list order, each once.
void LevelManager::CheckId() const {
    std::map<std::string, int> seen;
    std::vector<std::string> order;
    for (const LevelData* l : levels) {
        if (!l) continue;
        if (seen[l->Id()]++ == 0) order.push_back(l->Id());
    }
    bool duplicate = false;
    for (const std::string& levelId : order) {
        if (seen[levelId] < 2) continue;
        duplicate = true;
        Logwright::LogErrorFormat("Duplicate id: {0}", levelId);
    }
    if (!duplicate) Logwright::Log("No duplicate id");
}

int32_t LevelManager::GetLevelAttempt(const std::string& levelId) const {
    return GameData::Get<int32_t>("attempt_" + levelId, 0);
}

void LevelManager::SetLevelAttempt(const std::string& levelId, int32_t value) {
    GameData::Set("attempt_" + levelId, value);
}

void LevelManager::OnAfterDeserialize() {
    BaseSO::OnAfterDeserialize();
    // Lets Initialize run again after a reload, so the levels read in are numbered afresh.
    initialized_ = false;
}

void LevelManager::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("runOutOfLevel", runOutOfLevel);
    f("analyticsLevelStartEvent", analyticsLevelStartEvent);
    f("analyticsLevelCompletedEvent", analyticsLevelCompletedEvent);
    f("analyticsLevelFailedEvent", analyticsLevelFailedEvent);
    f("analyticsLevelRestartEvent", analyticsLevelRestartEvent);
    f("levelEndedEvent", levelEndedEvent);
    f("levels", levels);
}

}  // namespace Kestrune::Progression

std::span<const std::string_view> Engine::EnumNames<Kestrune::Progression::RunOutOfLevel>::Get() {
    // Entry i names enum value i, so keep both in the same order.
    static constexpr std::string_view names[] = {"PlayFromBeginning", "PlayLastLevel",
                                                 "PlayRandomLevel"};
    return names;
}

std::span<const std::string_view> Engine::EnumNames<Kestrune::Progression::PlayState>::Get() {
    static constexpr std::string_view names[] = {"FirstTimePlay", "Playing", "Completed", "Failed"};
    return names;
}

// The level list: an ordered list of level assets, the current level and play state in the
// save data ("LEVEL_ID", "PLAY_STATE", "COMPLETED_LEVEL_COUNT", "attempt_" + id), what to
// play after the last level, and the level analytics events.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"
#include "framework/events/Events.h"
#include "framework/storage/EnumValue.h"

namespace Engine {
class ObjectTemplate;
}

namespace Kestrune::Progression {

class LevelData : public Core::BaseSO {
public:
    const Engine::ObjectTemplate* levelPrefab = nullptr;
    // Position in the manager's list, and the number shown (counted on past the list's end).
    int32_t Index = 0;
    int32_t DisplayIndex = 0;

    using BaseSO::Initialize;
    void Initialize(int32_t index) { Index = DisplayIndex = index; }
    void Fields(Engine::FieldVisitor& f) override;
};

using LevelDataAsset = LevelData;

// The scene component of a level built from its template.
class Level : public Core::BaseMono {
public:
    LevelDataAsset* LevelData() const { return levelData_; }
    void SetLevelData(LevelDataAsset* data) { levelData_ = data; }

private:
    LevelDataAsset* levelData_ = nullptr;
};

enum class PlayState { FirstTimePlay = 0, Playing = 1, Completed = 2, Failed = 3 };
enum class RunOutOfLevel { PlayFromBeginning = 0, PlayLastLevel = 1, PlayRandomLevel = 2 };

class LevelManager : public Core::BaseSO {
public:
    static constexpr int32_t BlockSize = 6;

    RunOutOfLevel runOutOfLevel = RunOutOfLevel::PlayFromBeginning;
    Events::DictionaryEvent* analyticsLevelStartEvent = nullptr;
    Events::DictionaryEvent* analyticsLevelCompletedEvent = nullptr;
    Events::DictionaryEvent* analyticsLevelFailedEvent = nullptr;
    Events::DictionaryEvent* analyticsLevelRestartEvent = nullptr;
    Events::Event* levelEndedEvent = nullptr;
    std::vector<LevelData*> levels;

    std::string LevelID() const;
    void SetLevelID(const std::string& id);
    PlayState State() const;
    void SetState(PlayState state);
    int32_t CompletedLevelCount() const;
    void SetCompletedLevelCount(int32_t count);
    int32_t LevelIndex() const;
    int32_t LevelCount() const { return static_cast<int32_t>(levels.size()); }
    bool Initialized() const { return initialized_; }

    // Once until the asset is reloaded.
    void Initialize() override;
    LevelData* GetLevel(const std::string& id) const;
    LevelData* GetLevel(int32_t index) const;
    LevelData* GetCurrentLevel();
    LevelData* GetNextLevel() const;
    void OnFirstTimePlay();
    void OnNextLevel();
    void OnLevelStart(const std::string& id);
    void OnLevelCompleted(const std::string& id);
    void OnLevelFailed(const std::string& id);
    void OnLevelRestart(const std::string& id);
    void SetCurrentLevel(const LevelData& level);
    void CheckId() const;
    int32_t GetLevelAttempt(const std::string& id) const;
    void SetLevelAttempt(const std::string& id, int32_t value);

    void OnAfterDeserialize() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    // The stored state; one outside the list (or of another kind) reads as FirstTimePlay.
    PlayState StoredState() const;
    void Raise(Events::DictionaryEvent* analytics, const std::string& id);
    int32_t IndexOf(const std::string& id) const;

    bool initialized_ = false;
};

}  // namespace Kestrune::Progression

KESTRUNE_PERSISTENT_ENUM(Kestrune::Progression::PlayState, "Kestrune.Progression.PlayState");

template <>
struct Engine::EnumNames<Kestrune::Progression::RunOutOfLevel> {
    static std::span<const std::string_view> Get();
};
template <>
struct Engine::EnumNames<Kestrune::Progression::PlayState> {
    static std::span<const std::string_view> Get();
};

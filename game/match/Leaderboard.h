// RunnerStatus: one participant's record (name, lobby and life state, score, skin, join
// delay). Leaderboard: builds the roster of a match and keeps it ordered for the board.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Random.h"
#include "framework/core/BaseSO.h"
#include "framework/variables/Variables.h"
#include "game/progression/GameMode.h"
#include "game/progression/Skin.h"

namespace Cragwatch {

// The numeric order is a sort key: playing first, the dead last.
enum class Status : int32_t { Playing = 0, Connected = 1, Connecting = 2, Dead = 3 };

class RunnerStatus {
public:
    RunnerStatus(bool isPlayer, std::string name, Cragwatch::Status status, Cragwatch::Skin* skin,
                 float delay);

    std::string Name;
    Cragwatch::Status Status;
    int32_t Score = 0;
    bool IsPlayer;
    Cragwatch::Skin* Skin;
    float Delay;
    float CollectTime = 0.f;
    Engine::Event<> OnChangedEvent;
    Engine::Event<> OnNameChangedEvent;

    void OnConnecting() { Set(Status::Connecting); }
    void OnConnected() { Set(Status::Connected); }
    void OnPlaying() { Set(Status::Playing); }
    void OnDead() { Set(Status::Dead); }
    void OnRevive() { Set(Status::Playing); }
    // Adds to the score and stamps the game time of this delivery.
    void OnScore(int32_t score);
    void OnNameChange(std::string value);

private:
    void Set(Cragwatch::Status s);
};

class Leaderboard : public Kestrune::Core::BaseSO {
public:
    Kestrune::Variables::StringVariable* playerName = nullptr;
    std::string botNames;  // comma-separated

    Engine::Event<> OnChangedEvent;
    // Kept in board order; records are owned here and stay at one address for the match.
    std::vector<RunnerStatus*> RunnerStatuses;

    // The roster of `count`: the player first among those already connected, the others
    // joining at rising delays. `skins` holds at least `count` skins, the player's first.
    void GenerateRunnerStatus(int count, std::span<Skin* const> skins,
                              Engine::Random& random = Engine::Random::Shared());
    // Stable order: score (high first), last delivery time, status, then name as people sort.
    void UpdateLeaderboard();
    void OnPlay();

    // The AI name pool: `botNames` split at commas, trimmed, empty pieces dropped.
    std::vector<std::string> NamePool() const;
    // A pool too small for the largest chapter would leave an AI without a name.
    void CheckChapters(std::span<GameMode* const> chapters,
                       std::vector<ContentProblem>& problems) const;

    void OnAfterDeserialize() override { Clear(); }
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Clear();
    std::vector<std::unique_ptr<RunnerStatus>> owned_;
};

// Whether `a` ranks above `b` by score, collect time and status alone, and by name then.
bool RanksBefore(const RunnerStatus& a, const RunnerStatus& b);

}  // namespace Cragwatch

template <>
struct Engine::EnumNames<Cragwatch::Status> {
    static std::span<const std::string_view> Get() {
        static constexpr std::string_view names[] = {"Playing", "Connected", "Connecting", "Dead"};
        return names;
    }
};

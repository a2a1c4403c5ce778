// GameMode: one chapter. How a match of it is set up (participants, monsters, goal, time,
// look) and rewarded, and the player's record for it (unlocked, wins, losses), which lives in
// the save data under the chapter's id; the asset caches none of it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/RenderAssets.h"
#include "framework/core/BaseSO.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/variables/Variables.h"

namespace Cragwatch {

// Which monster a chapter's enemy template is. The map opens zones and picks start poses by
// it; the monster modules check that the template really carries that monster.
enum class MonsterKind : int32_t { Red, Blue, Green, Orange, Purple };

// One monster of a chapter: what it is and the template spawned for it.
struct Enemy {
    MonsterKind kind = MonsterKind::Blue;
    const Engine::ObjectTemplate* prefab = nullptr;
    void Fields(Engine::FieldVisitor& f);
};

bool HasKind(std::span<const Enemy> enemies, MonsterKind kind);

// A mistake in authored data found before anything runs: the field's JSON path inside the
// asset's file ("/enemies/2") and what is wrong.
struct ContentProblem {
    std::string path;
    std::string message;
};

class GameMode : public Kestrune::Core::BaseSO {
public:
    GameMode* requireMode = nullptr;
    Kestrune::DataTypes::ShortDouble unlockCost = 0;
    Engine::TextureAsset* bigIcon = nullptr;
    Engine::TextureAsset* smallIcon = nullptr;
    Engine::TextureAsset* powerUpIcon = nullptr;
    std::string powerUpText;
    Engine::AudioClipAsset* bgm = nullptr;
    float time = 60.f;
    int32_t playerCount = 1;
    int32_t goalItemCount = 1;
    Kestrune::DataTypes::ShortDouble bonus = 0;
    Kestrune::DataTypes::ShortDouble scoreBonus = 0;
    bool darkMode = false;
    const Engine::ObjectTemplate* goal = nullptr;
    // The power-up assets offered before the match (their type lives above this module).
    std::vector<Kestrune::Core::BaseSO*> availablePowerUps;
    std::vector<Enemy> enemies;

    Engine::Event<> OnChangedEvent;

    bool Unlocked() const;
    void SetUnlocked(bool v);
    int32_t Won() const;
    void SetWon(int32_t v);
    int32_t Lost() const;
    void SetLost(int32_t v);
    bool Unlockable() const;
    const GameMode* RequireMode() const { return requireMode; }

    void OnWon();
    void OnLost();
    void Unlock();
    Kestrune::DataTypes::ShortDouble GetBonus() const { return bonus; }
    Kestrune::DataTypes::ShortDouble ScoreBonus() const { return scoreBonus; }

    // Authoring mistakes that would only show in a match (no goal, no participants, ...).
    void Check(std::vector<ContentProblem>& problems) const;

    void Fields(Engine::FieldVisitor& f) override;
};

class GameModeVariable : public Kestrune::Variables::BaseVariable<GameMode*> {};

}  // namespace Cragwatch

template <>
struct Engine::EnumNames<Cragwatch::MonsterKind> {
    static std::span<const std::string_view> Get() {
        static constexpr std::string_view names[] = {"Red", "Blue", "Green", "Orange", "Purple"};
        return names;
    }
};

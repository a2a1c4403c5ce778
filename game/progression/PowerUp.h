// PowerUp: a per-match boost read by the match at fixed moments. It rests at its default
// value; switching it on sets its bonus value for this match. Nothing is saved.
// PowerUpManager: names the ten power-ups, resets them at match set-up and draws the offer.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Random.h"
#include "engine/render/RenderAssets.h"
#include "framework/core/BaseSO.h"
#include "game/progression/GameMode.h"

namespace Cragwatch {

class PowerUp : public Kestrune::Core::BaseSO {
public:
    std::string desc;
    Engine::TextureAsset* icon = nullptr;
    float defaultValue = 0.f;
    float bonusValue = 1.f;
    GameModeVariable* gameMode = nullptr;
    bool isMoreGoalItemPowerUp = false;

    Engine::Event<> OnChanged;
    bool Activated = false;
    float Value = 0.f;

    // Value rounded to the nearest integer, halves to the even neighbour.
    int IntegerValue() const;
    bool BoolValue() const { return IntegerValue() > 0; }
    Engine::TextureAsset* Icon() const;
    std::string Desc() const;

    void ResetValue();
    void Activate();
    void Deactivate();

    void OnAfterDeserialize() override { ResetValue(); }
    void Fields(Engine::FieldVisitor& f) override;

private:
    const GameMode* Chapter() const;
};

class PowerUpManager : public Kestrune::Core::BaseSO {
public:
    PowerUp* moreTime = nullptr;
    PowerUp* moreItem = nullptr;
    PowerUp* x2Speed = nullptr;
    PowerUp* radarItem = nullptr;
    PowerUp* radarMonster = nullptr;
    PowerUp* extraLife = nullptr;
    PowerUp* wallHack = nullptr;
    PowerUp* steal = nullptr;
    PowerUp* x2WinReward = nullptr;
    PowerUp* capacity = nullptr;

    // The ten in listing order: capacity, x2WinReward, steal, wallHack, extraLife, moreTime,
    // moreItem, x2Speed, radarItem, radarMonster (unset slots are left out).
    std::vector<PowerUp*> PowerUps;

    void Initialize() override;
    void ResetValue();
    void SetAvailable(std::vector<PowerUp*> available) {
        availablePowerUps_ = std::move(available);
    }
    // The chapter's offer list, as its own assets (entries that are not power-ups dropped).
    void SetAvailable(const std::vector<Kestrune::Core::BaseSO*>& available);
    const std::vector<PowerUp*>& Available() const { return availablePowerUps_; }
    // A uniform shuffle of a copy of the offer list, cut to `count`.
    std::vector<PowerUp*> GetPowerUp(int count,
                                     Engine::Random& random = Engine::Random::Shared()) const;

    void Fields(Engine::FieldVisitor& f) override;

private:
    std::vector<PowerUp*> availablePowerUps_;
};

}  // namespace Cragwatch

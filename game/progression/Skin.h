// Skin: the look of a runner (the template spawned in a match, the shop stage model and the
// shop icon) and whether the player owns it, kept in the save data under id + "_unlocked".
// SkinManager: the catalogue, the worn skin ("current_skin"), the price of the next random
// draw and the skins dealt to a match's AI runners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/math/Random.h"
#include "engine/render/RenderAssets.h"
#include "framework/core/BaseSO.h"
#include "framework/datatypes/ShortDouble.h"
#include "game/progression/CycleShuffle.h"
#include "game/progression/GameMode.h"

namespace Cragwatch {

class Skin : public Kestrune::Core::BaseSO {
public:
    const Engine::ObjectTemplate* prefab = nullptr;
    const Engine::ObjectTemplate* prefabUI = nullptr;
    Engine::TextureAsset* icon = nullptr;
    // The look the runner puts on its humanoid body when it spawns, so skins that share one
    // runner template still tell apart at a glance: body and trim colours, body proportions
    // and an accessory ("cap", "crown", "antenna", "scarf", "backpack", "horns", "halo", "none").
    Engine::Color bodyColor = Engine::Color::White();
    Engine::Color trimColor = Engine::Color::Grey();
    Engine::Vector3 bodyScale{1.f, 1.f, 1.f};
    std::string accessory = "none";

    Engine::Event<> OnChangedEvent;

    bool Unlocked() const;
    void SetUnlocked(bool v);
    void Unlock();

    void Fields(Engine::FieldVisitor& f) override;
};

class SkinManager : public Kestrune::Core::BaseSO {
public:
    Kestrune::DataTypes::ShortDouble costBase = 0;
    Kestrune::DataTypes::ShortDouble costFactor = 0;
    std::vector<Skin*> skins;

    Engine::Event<> OnChangedEvent;

    Skin* CurrentSkin() const;
    void SetCurrentSkinValue(const Skin* skin);  // the property's setter: raises nothing
    void SetCurrentSkin(Skin* skin);
    bool UnlockedAll() const;
    Kestrune::DataTypes::ShortDouble GetCost() const;
    std::vector<Skin*> GetLockSkins() const;
    // `count` skins for the AI runners: the catalogue without the current skin, shuffled into
    // one cycle, repeated from its start when `count` exceeds it.
    std::vector<Skin*> GetRandomSkinForMatch(
        int count, Engine::Random& random = Engine::Random::Shared()) const;

    // A catalogue that leaves no skin besides the worn one cannot dress a match's AI runners.
    void Check(std::vector<ContentProblem>& problems) const;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch

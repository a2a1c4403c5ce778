/*
 * Keeps which skins are owned and worn in the save data, prices the next draw by the number owned,
 * and deals skins to a match's AI runners. Ownership is read from GameData on each query, so the
 * price, the locked list and the fallback skin follow an unlock at once. Skin and SkinManager each
 * have their own OnChangedEvent: unlocking raises the skin's, changing the worn skin raises the
 * manager's.
 */
#include "game/progression/Skin.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "framework/events/ShortDoubleField.h"
#include "framework/storage/GameData.h"

namespace Cragwatch {

using Kestrune::DataStorage::GameData;
using Kestrune::DataTypes::ShortDouble;

bool Skin::Unlocked() const {
    return GameData::Get<bool>(id + "_unlocked", false);
}
void Skin::SetUnlocked(bool v) {
    GameData::Set(id + "_unlocked", v);
}

void Skin::Unlock() {
    if (Unlocked()) return;
    SetUnlocked(true);
    OnChangedEvent();
}

void Skin::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("prefab", prefab);
    f("prefabUI", prefabUI);
    f("icon", icon);
    f("bodyColor", bodyColor);
    f("trimColor", trimColor);
    f("bodyScale", bodyScale);
    f("accessory", accessory);
}

Skin* SkinManager::CurrentSkin() const {
    // A stored id wins without a check that its skin is unlocked. An id that matches no entry
    // falls through to the first unlocked skin in catalogue order, and null is returned when there
    // is none.
    const std::string stored = GameData::Get("current_skin", "");
    for (Skin* s : skins)
        if (s && s->id == stored) return s;
    for (Skin* s : skins)
        if (s && s->Unlocked()) return s;
    return nullptr;
}

void SkinManager::SetCurrentSkinValue(const Skin* skin) {
    GameData::Set("current_skin", skin ? skin->id : std::string());
}

void SkinManager::SetCurrentSkin(Skin* skin) {
    SetCurrentSkinValue(skin);
    OnChangedEvent();
}

bool SkinManager::UnlockedAll() const {
    // An empty entry counts as not unlocked, so one is enough to make this false; a catalogue
    // without entries gives true.
    return std::all_of(skins.begin(), skins.end(), [](Skin* s) { return s && s->Unlocked(); });
}

ShortDouble SkinManager::GetCost() const {
    auto owned =
        std::count_if(skins.begin(), skins.end(), [](Skin* s) { return s && s->Unlocked(); });
    // With costBase 100, costFactor 50 and 3 skins owned, the price is 250.
    return costBase + costFactor * ShortDouble(static_cast<double>(owned));
}

std::vector<Skin*> SkinManager::GetLockSkins() const {
    std::vector<Skin*> out;
    for (Skin* s : skins)
        if (s && !s->Unlocked()) out.push_back(s);
    return out;
}

std::vector<Skin*> SkinManager::GetRandomSkinForMatch(int count, Engine::Random& random) const {
    std::vector<Skin*> out;
    if (count <= 0) return out;
    // Work on a copy: the erase and shuffle below must not touch the catalogue, whose order
    // decides the fallback in CurrentSkin().
    std::vector<Skin*> work = skins;
    Skin* current = CurrentSkin();
    if (current) {
        auto it = std::find(work.begin(), work.end(), current);
        if (it != work.end()) work.erase(it);
    }
    if (work.empty()) {
        // The loader refuses such a catalogue; should one get here anyway, every AI wears the
        // player's skin rather than the deal dividing by an empty list.
        Engine::Log::Error("skin catalogue \"" + id + "\" has no skin besides the current one");
        if (current) out.assign(static_cast<size_t>(count), current);
        return out;
    }
    CycleShuffle(work, random);
    out.reserve(static_cast<size_t>(count));
    // With 3 skins left and a count of 5, the indices run 0, 1, 2, 0, 1. The early return above
    // keeps the divisor from being 0.
    for (int k = 0; k < count; ++k) out.push_back(work[static_cast<size_t>(k) % work.size()]);
    return out;
}

void SkinManager::Check(std::vector<ContentProblem>& problems) const {
    for (size_t i = 0; i < skins.size(); ++i)
        if (!skins[i]) problems.push_back({"/skins/" + std::to_string(i), "an empty skin entry"});
    size_t distinct = 0;
    // An entry counts only where it first occurs: A, A, empty, B gives 2.
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i] && std::find(skins.begin(), skins.begin() + static_cast<long>(i), skins[i]) ==
                            skins.begin() + static_cast<long>(i))
            ++distinct;
    if (distinct < 2)
        problems.push_back({"/skins",
                            "expected at least 2 different skins (AI runners wear the skins "
                            "besides the player's), found " +
                                std::to_string(distinct)});
}

void SkinManager::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("costBase", costBase);
    f("costFactor", costFactor);
    f("skins", skins);
}

}  // namespace Cragwatch

/*
 * Switches match boosts between a default and a bonus value and draws the ones offered to the
 * player. The manager rebuilds its list from its named slots and resets each entry. Separately,
 * SetAvailable stores the offer list and GetPowerUp draws from it, so the list must be set before
 * a draw.
 */
#include "game/progression/PowerUp.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/format/Format.h"

namespace Cragwatch {

int PowerUp::IntegerValue() const {
    // 0.5 gives 0, while 1.5 and 2.5 both give 2, so a Value of 0.5 still reads as false in
    // BoolValue().
    return static_cast<int>(std::nearbyint(Value));  // the default rounding mode: ties to even
}

const GameMode* PowerUp::Chapter() const {
    // Null sends Icon() and Desc() back to the power-up's own icon and unformatted text.
    return isMoreGoalItemPowerUp && gameMode ? gameMode->Value() : nullptr;
}

Engine::TextureAsset* PowerUp::Icon() const {
    const GameMode* chapter = Chapter();
    return chapter ? chapter->powerUpIcon : icon;
}

std::string PowerUp::Desc() const {
    const GameMode* chapter = Chapter();
    return chapter ? Engine::Format(desc, chapter->powerUpText) : desc;
}

void PowerUp::ResetValue() {
    // Raises no OnChanged, unlike Deactivate(), which sets the same two values.
    Activated = false;
    Value = defaultValue;
}

void PowerUp::Activate() {
    Activated = true;
    Value = bonusValue;
    OnChanged.Invoke();
}

void PowerUp::Deactivate() {
    Activated = false;
    Value = defaultValue;
    OnChanged.Invoke();
}

void PowerUp::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("desc", desc);
    f("icon", icon);
    f("defaultValue", defaultValue);
    f("bonusValue", bonusValue);
    f("gameMode", gameMode);
    f("isMoreGoalItemPowerUp", isMoreGoalItemPowerUp);
}

void PowerUpManager::Initialize() {
    BaseSO::Initialize();
    // ResetValue() runs this again on each reset, so without the clear the list would gain
    // duplicates.
    PowerUps.clear();
    for (PowerUp* p : {capacity, x2WinReward, steal, wallHack, extraLife, moreTime, moreItem,
                       x2Speed, radarItem, radarMonster})
        if (p) PowerUps.push_back(p);
}

void PowerUpManager::ResetValue() {
    Initialize();
    for (PowerUp* p : PowerUps) p->ResetValue();
}

void PowerUpManager::SetAvailable(const std::vector<Kestrune::Core::BaseSO*>& available) {
    availablePowerUps_.clear();
    for (auto* so : available)
        if (auto* p = dynamic_cast<PowerUp*>(so)) availablePowerUps_.push_back(p);
}

std::vector<PowerUp*> PowerUpManager::GetPowerUp(int count, Engine::Random& random) const {
    std::vector<PowerUp*> copy = availablePowerUps_;
    for (size_t i = copy.size(); i > 1; --i) {  // Fisher-Yates from the top
        size_t j = static_cast<size_t>(random.Range(0, static_cast<int>(i)));
        std::swap(copy[i - 1], copy[j]);
    }
    // A negative count would turn into a huge size_t and return the whole list; as 0 it returns
    // nothing. A count above the list size returns the full list, unpadded.
    if (count < 0) count = 0;
    if (copy.size() > static_cast<size_t>(count)) copy.resize(static_cast<size_t>(count));
    return copy;
}

void PowerUpManager::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("moreTime", moreTime);
    f("moreItem", moreItem);
    f("x2Speed", x2Speed);
    f("radarItem", radarItem);
    f("radarMonster", radarMonster);
    f("extraLife", extraLife);
    f("wallHack", wallHack);
    f("steal", steal);
    f("x2WinReward", x2WinReward);
    f("capacity", capacity);
}

}  // namespace Cragwatch

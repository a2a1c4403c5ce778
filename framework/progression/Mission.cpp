/*
 * Turns raised ShortDouble events into mission progress and pays a reward when the target is met.
 * While the mission listens, OnEventRaised updates the stored value; Claim then checks it, marks
 * the mission claimed and credits the currency. SetValue and SetClaimed both notify OnChangedEvent
 * after writing.
 */
#include "framework/progression/Mission.h"

#include "engine/core/Fields.h"
#include "engine/format/Format.h"
#include "framework/events/ShortDoubleField.h"
#include "framework/storage/GameData.h"

namespace Kestrune::Progression {

using DataStorage::GameData;
using DataTypes::ShortDouble;

std::string StringFormat::Format(std::string_view s) const {
    return Engine::Format(format, std::string(s));
}

void StringFormat::Fields(Engine::FieldVisitor& f) {
    f("format", format);
}

ShortDouble Mission::Value() const {
    return GameData::Get<ShortDouble>(id + "_value", defaultValue);
}

void Mission::SetValue(ShortDouble v) {
    GameData::Set(id + "_value", v);
    OnChangedEvent.Invoke();
}

bool Mission::Claimed() const {
    return GameData::Get<bool>(id + "_claimed", false);
}

void Mission::SetClaimed(bool v) {
    GameData::Set(id + "_claimed", v);
    OnChangedEvent.Invoke();
}

std::string Mission::Description() const {
    // Without a format asset the plain title serves as the description.
    if (!descriptionFormat) return title;
    return Engine::Format(descriptionFormat->format, targetValue);
}

bool Mission::ReachTarget() const {
    if (type == MissionType::GreaterOrEqualInt) return Value().AsInt() >= targetValue.AsInt();
    return Value() >= targetValue;
}

void Mission::ListenEvents() {
    BaseSO::ListenEvents();
    if (event) event->AddListener(this);
}

void Mission::StopListenEvents() {
    BaseSO::StopListenEvents();
    if (event) event->RemoveListener(this);
}

void Mission::OnEventRaised(const ShortDouble& value) {
    // A reached target freezes the value, so a later, lower one can't undo it.
    if (ReachTarget()) return;
    // With 7 stored, an event of 5 gives 12 for the summing type, while the other types store 5.
    SetValue(type == MissionType::SumGreaterOrEqual ? Value() + value : value);
    // Nothing more to count until the next listen cycle (a reset makes it count again).
    if (ReachTarget() && event) event->RemoveListener(this);
}

// Notifies twice and does not save; MissionGroup saves once after resetting its missions.
void Mission::ResetValue() {
    SetValue(defaultValue);
    SetClaimed(false);
}

bool Mission::Claim() {
    if (!Claimable()) return false;
    // Marked before the payment, so a listener to the currency change that calls Claim again gets
    // false. With no currency set, the claim still counts.
    SetClaimed(true);
    if (currency) currency->SetValue(currency->Value() + ShortDouble(reward));
    GameData::Save();
    return true;
}

void Mission::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("title", title);
    f("descriptionFormat", descriptionFormat);
    f("currency", currency);
    f("event", event);
    f("defaultValue", defaultValue);
    f("targetValue", targetValue);
    // "type" names the asset type in a content file, so the field is authored under this key.
    f("missionType", type);
    f("reward", reward);
}

}  // namespace Kestrune::Progression

std::span<const std::string_view> Engine::EnumNames<Kestrune::Progression::MissionType>::Get() {
    static constexpr std::string_view names[] = {"SumGreaterOrEqual", "GreaterOrEqual",
                                                 "GreaterOrEqualInt"};
    return names;
}

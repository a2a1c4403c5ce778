/*
 * Resets a group of missions daily or weekly and keeps the time left until the next reset.
 * MissionLauncher keeps its object across scene loads and passes initialising, listening and
 * ticking on to its groups; a group passes the listening on to its missions and relays their
 * changes through its own event. Each group tick reads the clock once, so the remaining time and
 * the reset check agree on the moment.
 */
#include "framework/progression/MissionGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "framework/storage/GameData.h"

namespace Kestrune::Progression {

using DataStorage::GameData;

const std::string& MissionGroup::ResetKey() const {
    // The key is cached because each check needs it, and rebuilt when the id has changed.
    if (resetKey_.empty() || keyId_ != id) {
        keyId_ = id;
        resetKey_ = id + "_last_time_reset";
    }
    return resetKey_;
}

int64_t MissionGroup::LastTimeReset() const {
    return GameData::Get<int64_t>(ResetKey(), 0);
}

void MissionGroup::SetLastTimeReset(int64_t day) {
    GameData::Set(ResetKey(), day);
}

void MissionGroup::Initialize() {
    BaseSO::Initialize();
    CheckReset();
}

void MissionGroup::ListenEvents() {
    BaseSO::ListenEvents();
    for (Mission* m : missions) {
        if (!m) continue;
        m->ListenEvents();
        // The mission is kept with its token, so the relay can be removed even if the missions
        // list has changed since.
        relays_.emplace_back(m, m->OnChangedEvent.Add([this] { OnChangedEvent.Invoke(); }));
    }
}

void MissionGroup::StopListenEvents() {
    BaseSO::StopListenEvents();
    for (Mission* m : missions)
        if (m) m->StopListenEvents();
    for (auto& [m, token] : relays_) m->OnChangedEvent.Remove(token);
    relays_.clear();
}

void MissionGroup::Tick() {
    BaseSO::Tick();
    ClockNow now = ClockNow::Read();
    UpdateRemainTime(now);
    CheckReset(now);
}

void MissionGroup::CheckReset() {
    CheckReset(ClockNow::Read());
}

void MissionGroup::CheckReset(const ClockNow& now) {
    if (resetType == ResetType::None) return;
    int64_t last = LastTimeReset();
    // Nothing happens on the same day or when the clock was set back.
    if (now.day <= last) return;
    // Stored before ResetValue, so the save in there includes the new day.
    SetLastTimeReset(now.day);
    // Weekly: a new week began when its Monday lies after the last reset, whichever day of
    // the week this check happens on (a week seen only from Tuesday on still resets).
    if (resetType == ResetType::Daily || now.MondayOfWeek() > last) ResetValue();
}

void MissionGroup::UpdateRemainTime() {
    UpdateRemainTime(ClockNow::Read());
}

void MissionGroup::UpdateRemainTime(const ClockNow& now) {
    switch (resetType) {
        case ResetType::Daily:
            // The start of the next day minus now: an hour before midnight leaves 3600.
            RemainTime = static_cast<double>(now.day + 1) * 86400.0 - now.seconds;
            break;
        case ResetType::Weekly:
            // Needs weekdays counted from Monday as 1 to Sunday as 7: a Wednesday, 3, adds 5 days
            // and lands on Monday.
            RemainTime = static_cast<double>(now.day + 8 - now.weekday) * 86400.0 - now.seconds;
            break;
        case ResetType::None:
            break;
    }
}

void MissionGroup::ResetValue() {
    // Currency left from the old period is lost. One save at the end covers it and the missions.
    if (currency) currency->SetValue(DataTypes::ShortDouble(0.0));
    for (Mission* m : missions)
        if (m) m->ResetValue();
    GameData::Save();
}

void MissionGroup::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("currency", currency);
    f("resetType", resetType);
    f("missions", missions);
}

void MissionLauncher::Initialize() {
    BaseMono::Initialize();
    Engine::SceneManager::Instance().DontDestroyOnLoad(Owner());
    for (MissionGroup* g : groups)
        if (g) g->Initialize();
}

void MissionLauncher::ListenEvents() {
    BaseMono::ListenEvents();
    for (MissionGroup* g : groups)
        if (g) g->ListenEvents();
}

void MissionLauncher::StopListenEvents() {
    BaseMono::StopListenEvents();
    for (MissionGroup* g : groups)
        if (g) g->StopListenEvents();
}

void MissionLauncher::Tick() {
    BaseMono::Tick();
    for (MissionGroup* g : groups)
        if (g) g->Tick();
}

void MissionLauncher::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("groups", groups);
}

}  // namespace Kestrune::Progression

std::span<const std::string_view> Engine::EnumNames<Kestrune::Progression::ResetType>::Get() {
    // Entry i names enum value i, so keep the order.
    static constexpr std::string_view names[] = {"None", "Daily", "Weekly"};
    return names;
}

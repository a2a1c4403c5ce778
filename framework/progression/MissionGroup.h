// Mission groups reset their missions daily or weekly on the framework's clock; the
// mission launcher keeps them alive across scenes and forwards the lifecycle to them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"
#include "framework/progression/Mission.h"
#include "framework/progression/ProgressionClock.h"

namespace Kestrune::Progression {

enum class ResetType { None = 0, Daily = 1, Weekly = 2 };

class MissionGroup : public Core::BaseSO {
public:
    Variables::ShortDoubleVariable* currency = nullptr;
    ResetType resetType = ResetType::None;
    std::vector<Mission*> missions;
    // Relays every mission's change while the group listens.
    Engine::Event<> OnChangedEvent;
    // Seconds until the next reset (in memory only).
    double RemainTime = 0.0;

    // Local day number of the last reset check that moved it ("_last_time_reset").
    int64_t LastTimeReset() const;
    void SetLastTimeReset(int64_t day);

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void Tick() override;

    void CheckReset();
    void CheckReset(const ClockNow& now);
    void UpdateRemainTime();
    void UpdateRemainTime(const ClockNow& now);
    // Currency to 0, every mission back to its default, saved at once.
    void ResetValue();

    void Fields(Engine::FieldVisitor& f) override;

private:
    // The save key, built again only when the id changes (the check runs every frame).
    const std::string& ResetKey() const;

    std::vector<std::pair<Mission*, Engine::Event<>::Token>> relays_;
    mutable std::string keyId_, resetKey_;
};

class MissionLauncher : public Core::BaseMono {
public:
    std::vector<MissionGroup*> groups;

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Progression

template <>
struct Engine::EnumNames<Kestrune::Progression::ResetType> {
    static std::span<const std::string_view> Get();
};

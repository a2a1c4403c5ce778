// Missions: goals counted from a ShortDouble event and claimed once for a currency reward.
// Progress and the claim live in GameData under the mission's id ("_value", "_claimed").
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/core/BaseSO.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Progression {

// A composite format string as an asset ("Collect {0} coins"), shared by several texts.
class StringFormat : public Engine::DataAsset {
public:
    std::string format = "{0}";
    // `format` with {0} replaced by `s`.
    std::string Format(std::string_view s) const;
    void Fields(Engine::FieldVisitor& f) override;
};

enum class MissionType { SumGreaterOrEqual = 0, GreaterOrEqual = 1, GreaterOrEqualInt = 2 };

class Mission : public Core::BaseSO, public Events::IEventListener<DataTypes::ShortDouble> {
public:
    using ShortDouble = DataTypes::ShortDouble;

    std::string title;
    StringFormat* descriptionFormat = nullptr;
    Variables::ShortDoubleVariable* currency = nullptr;
    Events::ShortDoubleEvent* event = nullptr;
    ShortDouble defaultValue;
    ShortDouble targetValue;
    MissionType type = MissionType::SumGreaterOrEqual;
    int32_t reward = 0;
    // Raised whenever Value or Claimed is set.
    Engine::Event<> OnChangedEvent;

    ShortDouble Value() const;
    void SetValue(ShortDouble v);
    bool Claimed() const;
    void SetClaimed(bool v);
    std::string Description() const;
    bool ShouldShowProgress() const { return type == MissionType::SumGreaterOrEqual; }
    bool ReachTarget() const;
    bool Claimable() const { return ReachTarget() && !Claimed(); }

    void ListenEvents() override;
    void StopListenEvents() override;
    void OnEventRaised(const ShortDouble& value) override;
    void ResetValue();
    // Pays `reward` into `currency` and saves at once; false when not claimable.
    bool Claim();

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Progression

template <>
struct Engine::EnumNames<Kestrune::Progression::MissionType> {
    static std::span<const std::string_view> Get();
};

// The seven-day daily reward (one claim per calendar day, in a cycle of seven) and the
// offline reward (coins for time away, proportional to the player's progress level).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/events/Events.h"
#include "framework/progression/ProgressionClock.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Progression {

enum class RewardType { RemoveAds = 0 };

struct RewardWeight {
    RewardType rewardType = RewardType::RemoveAds;
    int32_t count = 0;
    int32_t weight = 0;  // authored for a weighted draw; no operation reads it
    void Fields(Engine::FieldVisitor& f);
};

struct RewardData {
    RewardType Type = RewardType::RemoveAds;
    int32_t Count = 0;
    bool operator==(const RewardData&) const = default;
};

class RewardConfig : public Engine::DataAsset {
public:
    Variables::BooleanVariable* removeAds = nullptr;
    std::vector<RewardWeight> rewards;

    // One reward per entry of `rewards`, in order.
    std::vector<RewardData> GetSureReward() const;
    // Applies the rewards; a type this config cannot grant throws std::out_of_range.
    void Take(const std::vector<RewardData>& rewardDatas);
    void Fields(Engine::FieldVisitor& f) override;
};

class DailyReward : public Core::BaseSO {
public:
    static constexpr int32_t CycleDays = 7;

    // Entry i is the reward of day i + 1 of the cycle.
    std::vector<RewardConfig*> rewardConfigs;
    Engine::Event<> OnChangedEvent;

    int64_t LastDay() const;
    int32_t DayCount() const;
    int32_t DayClaimed() const;
    bool Claimable() const { return DayClaimed() < DayCount(); }

    // Unlocks the next day once per calendar day, when every unlocked day was claimed.
    void Check();
    void Check(const ClockNow& now);
    // The rewards granted, or nothing when no unlocked day is left to claim.
    std::optional<std::vector<RewardData>> Claim();

    void Fields(Engine::FieldVisitor& f) override;

private:
    void Set(int64_t lastDay, int32_t dayCount, int32_t dayClaimed);
};

class OfflineReward : public Core::BaseSO {
public:
    Variables::IntegerVariable* adventureLevel = nullptr;
    Variables::DoubleVariable* lastTimeActive = nullptr;
    float minOfflineTime = 0.f;
    float maxOfflineTime = 0.f;
    float goldFactor = 0.f;
    Events::Event* showOfflinePopupEvent = nullptr;
    // Coins waiting to be paid (memory only; 0 whenever the asset loads).
    DataTypes::ShortDouble Bonus;

    void CheckLaunchingBonus();
    void CheckResumeBonus();
    void TryTriggerBonus();
    void ResetBonus() { Bonus = DataTypes::ShortDouble(0.0); }
    DataTypes::ShortDouble GetBonus() const;
    DataTypes::ShortDouble GetBonus(double nowSeconds) const;

    void OnAfterDeserialize() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void AddBonus();
};

// Runs the reward checks of a launch: the daily reward's day check and the offline bonus.
class RewardLauncher : public Core::BaseMono {
public:
    DailyReward* dailyReward = nullptr;
    OfflineReward* offlineReward = nullptr;

    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Progression

template <>
struct Engine::EnumNames<Kestrune::Progression::RewardType> {
    static std::span<const std::string_view> Get();
};

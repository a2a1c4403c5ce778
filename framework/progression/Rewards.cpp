/*
 * Runs two rewards that a launch starts through RewardLauncher. The daily one keeps its last day,
 * unlocked count and claimed count in GameData under keys built from the asset's id; Check raises
 * the unlocked count and Claim catches the claimed count up with it. The offline one measures the
 * time since lastTimeActive, turns it into coins and adds them to Bonus, which exists in memory
 * only. Changing an asset's id therefore starts its daily cycle afresh.
 */
#include "framework/progression/Rewards.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Fields.h"
#include "framework/storage/GameData.h"
#include "framework/utils/Logwright.h"

namespace Kestrune::Progression {

using DataStorage::GameData;
using DataTypes::ShortDouble;
using Utils::Logwright;

void RewardWeight::Fields(Engine::FieldVisitor& f) {
    f("rewardType", rewardType);
    f("count", count);
    f("weight", weight);
}

std::vector<RewardData> RewardConfig::GetSureReward() const {
    std::vector<RewardData> out;
    out.reserve(rewards.size());
    for (const RewardWeight& r : rewards) out.push_back(RewardData{r.rewardType, r.count});
    return out;
}

// Grants entry by entry, so an exception at one leaves the earlier ones applied. Count plays no
// part in the grant.
void RewardConfig::Take(const std::vector<RewardData>& rewardDatas) {
    for (const RewardData& r : rewardDatas) {
        if (r.Type != RewardType::RemoveAds)
            throw std::out_of_range("reward type " + std::to_string(static_cast<int>(r.Type)) +
                                    " cannot be granted");
        if (!removeAds) throw std::logic_error("reward config has no removeAds variable");
        removeAds->SetValue(true);
    }
}

void RewardConfig::Fields(Engine::FieldVisitor& f) {
    f("removeAds", removeAds);
    f("rewards", rewards);
}

// A new save reads 0 here, which is before today, so the first Check unlocks day 1.
int64_t DailyReward::LastDay() const {
    return GameData::Get<int64_t>(id + "_last_day", 0);
}

int32_t DailyReward::DayCount() const {
    return GameData::Get<int32_t>(id + "_day_passed", 0);
}

int32_t DailyReward::DayClaimed() const {
    return GameData::Get<int32_t>(id + "_day_claimed", 0);
}

void DailyReward::Set(int64_t lastDay, int32_t dayCount, int32_t dayClaimed) {
    GameData::Set(id + "_last_day", lastDay);
    GameData::Set(id + "_day_passed", dayCount);
    GameData::Set(id + "_day_claimed", dayClaimed);
}

void DailyReward::Check() {
    Check(ClockNow::Read());
}

void DailyReward::Check(const ClockNow& now) {
    // Also covers a clock set back: nothing unlocks until the day passes the stored one.
    if (LastDay() >= now.day) return;
    int32_t count = DayCount();
    int32_t claimed = DayClaimed();
    // A day that passes without a claim unlocks nothing more.
    if (count == claimed) count = std::min(count + 1, CycleDays);
    // Stored even when nothing was unlocked, so the check acts once a day. With 3 unlocked and 3
    // claimed the count becomes 4; with 3 and 2 it stays 3.
    Set(now.day, count, claimed);
    OnChangedEvent.Invoke();
}

std::optional<std::vector<RewardData>> DailyReward::Claim() {
    int32_t count = DayCount();
    int32_t claimed = DayClaimed();
    if (claimed >= count) return std::nullopt;
    // The claimed count doubles as the index of the next reward: 2 claimed means entry 2, which is
    // day 3. A missing entry leaves the counters alone.
    if (claimed < 0 || static_cast<size_t>(claimed) >= rewardConfigs.size() ||
        !rewardConfigs[static_cast<size_t>(claimed)]) {
        Logwright::LogErrorFormat("{0}: no reward config for day {1}", id, claimed + 1);
        return std::nullopt;
    }
    RewardConfig& config = *rewardConfigs[static_cast<size_t>(claimed)];
    std::vector<RewardData> rewards = config.GetSureReward();
    // Granting comes before saving, so if Take throws, the day remains claimable.
    config.Take(rewards);
    ++claimed;
    if (claimed == CycleDays && count == CycleDays) count = claimed = 0;  // a new cycle
    // The last day is written back unchanged, so after the seventh claim resets both counts to 0,
    // day 1 of the new cycle waits for the next calendar day.
    Set(LastDay(), count, claimed);
    OnChangedEvent.Invoke();
    return rewards;
}

void DailyReward::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("rewardConfigs", rewardConfigs);
}

void OfflineReward::CheckLaunchingBonus() {
    AddBonus();
}

void OfflineReward::CheckResumeBonus() {
    AddBonus();
}

void OfflineReward::AddBonus() {
    // One reading serves both the bonus and the new timestamp, so consecutive periods neither
    // overlap nor leave a gap. GetBonus must run before the timestamp moves, or the time away
    // would be 0.
    double now = ClockNow::Read().seconds;
    Bonus = Bonus + GetBonus(now);
    if (lastTimeActive) lastTimeActive->SetValue(now);
}

void OfflineReward::TryTriggerBonus() {
    if (Bonus > 0.0 && showOfflinePopupEvent) showOfflinePopupEvent->Raise();
}

ShortDouble OfflineReward::GetBonus() const {
    return GetBonus(ClockNow::Read().seconds);
}

ShortDouble OfflineReward::GetBonus(double nowSeconds) const {
    double last = lastTimeActive ? lastTimeActive->Value() : 0.0;
    // No stored time, or no variable to hold one, counts as a first launch.
    if (last <= 0.0) {
        Logwright::Log("This is first time play, no offline reward");
        return ShortDouble(0.0);
    }
    double away = nowSeconds - last;
    // A clock moved back makes the time negative, which also ends here for a minimum of 0 or more.
    if (away < static_cast<double>(minOfflineTime)) {
        Logwright::LogFormat("OfflineTime: {0} < {1}, no offline reward", away, minOfflineTime);
        return ShortDouble(0.0);
    }
    // The cap applies to the time, not the coins: 7200 seconds away with a maximum of 3600, a
    // factor of 0.5 and level 4 gives 3600 * 0.5 * 4 = 7200.
    away = std::min(away, static_cast<double>(maxOfflineTime));
    // Without a level variable the level is 0, and so is the reward.
    int32_t level = adventureLevel ? adventureLevel->Value() : 0;
    double reward = away * static_cast<double>(goldFactor) * static_cast<double>(level);
    Logwright::LogFormat("OfflineTime: {0}, offline reward: {1:0.#}", away, reward);
    return ShortDouble(reward).Round();
}

void OfflineReward::OnAfterDeserialize() {
    BaseSO::OnAfterDeserialize();
    ResetBonus();
}

void OfflineReward::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("adventureLevel", adventureLevel);
    f("lastTimeActive", lastTimeActive);
    f("minOfflineTime", minOfflineTime);
    f("maxOfflineTime", maxOfflineTime);
    f("goldFactor", goldFactor);
    f("showOfflinePopupEvent", showOfflinePopupEvent);
}

void RewardLauncher::Initialize() {
    BaseMono::Initialize();
    if (dailyReward) dailyReward->Check();
    if (offlineReward) {
        // The bonus must be added first, because the popup event is raised only when Bonus is
        // above 0.
        offlineReward->CheckLaunchingBonus();
        offlineReward->TryTriggerBonus();
    }
}

void RewardLauncher::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("dailyReward", dailyReward);
    f("offlineReward", offlineReward);
}

}  // namespace Kestrune::Progression

std::span<const std::string_view> Engine::EnumNames<Kestrune::Progression::RewardType>::Get() {
    static constexpr std::string_view names[] = {"RemoveAds"};
    return names;
}

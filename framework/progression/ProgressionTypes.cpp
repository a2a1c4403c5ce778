/*
 * Enters the progression types in the registry it is given, data assets through Asset and scene
 * components through Component; the two launchers point to the group and reward assets registered
 * beside them.
 */
#include "framework/progression/ProgressionTypes.h"

#include "framework/progression/LevelManager.h"
#include "framework/progression/MissionGroup.h"
#include "framework/progression/Rewards.h"

namespace Kestrune::Progression {

void RegisterProgressionTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<StringFormat>();
    t.Asset<Mission>();
    t.Asset<MissionGroup>();
    t.Component<MissionLauncher>();
    t.Asset<RewardConfig>();
    t.Asset<DailyReward>();
    t.Asset<OfflineReward>();
    t.Component<RewardLauncher>();
    t.Asset<LevelData>();
    t.Component<Level>();
    t.Asset<LevelManager>();
}

}  // namespace Kestrune::Progression

// The progression panel of the debug overlay: the missions with their progress and claims,
// the daily and offline rewards and the level state, read from the same assets the game
// uses. Its buttons (feed, claim, level transitions) act only with the testers' tools on.
#pragma once

#include <vector>

#include "framework/core/BaseMono.h"
#include "framework/debug/DebugTools.h"
#include "framework/progression/LevelManager.h"
#include "framework/progression/MissionGroup.h"
#include "framework/progression/Rewards.h"

namespace Kestrune::Debug {

class ProgressionPanel : public Core::BaseMono {
public:
    std::vector<Progression::MissionGroup*> groups;
    Progression::DailyReward* dailyReward = nullptr;
    Progression::OfflineReward* offlineReward = nullptr;
    Progression::LevelManager* levelManager = nullptr;

    void DoEnable() override;
    void DoDisable() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Draw();
    void DrawGroup(Progression::MissionGroup& g, bool act);
    void DrawDaily(Progression::DailyReward& d, bool act);
    void DrawOffline(Progression::OfflineReward& o);
    void DrawLevels(Progression::LevelManager& m, bool act);

    OverlayPanel panel_;
};

}  // namespace Kestrune::Debug

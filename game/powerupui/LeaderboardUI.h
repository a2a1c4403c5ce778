// The in-match board: one row per roster entry, in the roster's order, refreshed whenever
// the roster changes. A row shows the name in the style of its state (AI, player, killed),
// a waiting mark while connecting, and a rank badge with the score.
#pragma once

#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseMono.h"
#include "game/match/Leaderboard.h"

namespace Cragwatch::UI {

class LeaderboardItem : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::SceneObject> backgroundOdd;
    Engine::Ref<Engine::SceneObject> backgroundEven;
    Engine::Ref<Engine::SceneObject> waiting;
    // Score texts; each one's parent object is its badge.
    Engine::Ref<Engine::UI::Label> firstScore;
    Engine::Ref<Engine::UI::Label> secondScore;
    Engine::Ref<Engine::UI::Label> thirdScore;
    Engine::Ref<Engine::UI::Label> fourthScore;
    Engine::Ref<Engine::SceneObject> nonScore;
    Engine::Ref<Engine::SceneObject> isPlayer;
    Engine::Ref<Engine::UI::Label> botName;
    Engine::Ref<Engine::UI::Label> playerName;
    Engine::Ref<Engine::UI::Label> killedName;
    Engine::Ref<Engine::SceneObject> deadIcon;
    RunnerStatus* status = nullptr;
    int index = 0;

    void Setup(int newIndex, RunnerStatus* entry);
    // Drops the entry without touching it (the roster it belonged to is gone).
    void Forget();
    // Throws std::out_of_range for a status outside the four values.
    void Refresh();
    void DoEnable() override;
    void CleanUp() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Unsubscribe();
    Engine::Event<>::Token token_ = 0;
};

class LeaderboardUI : public Kestrune::Core::BaseMono {
public:
    Leaderboard* leaderboard = nullptr;
    const Engine::ObjectTemplate* leaderboardItemPrefab = nullptr;
    Engine::Ref<Engine::UI::RectTransform> content;
    std::vector<Engine::Ref<LeaderboardItem>> items;

    void Initialize() override;
    // Row i shows roster entry i (rows are added or removed to match the roster's size).
    void UpdateLeaderboard();
    void ListenEvents() override;
    void StopListenEvents() override;
    void DoEnable() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    LeaderboardItem* NewItem();
    Engine::Event<>::Token token_ = 0;
    bool initialized_ = false;
};

}  // namespace Cragwatch::UI

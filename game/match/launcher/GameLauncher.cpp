/*
 * Runs one match from lobby to result. Initialize resets the shared variables, builds the roster
 * and scene, then starts MatchRoutine, which spawns the runners, waits for a full lobby and a
 * closed power-up popup, counts down, spawns the monsters and starts Countdown. OnCollectDone,
 * OnDead and OnTimeout compete to end the match: isMatchEnd is the latch, so the first one in
 * decides and the others return until Revive or OnRequestExtraTime reopens it. Placement depends
 * on order, because the player is placed by red, red by the goal and the goal by the map.
 */
#include "game/match/launcher/GameLauncher.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/text/RichText.h"
#include "engine/time/Time.h"
#include "framework/core/Pools.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/storage/GameData.h"
#include "game/match/launcher/Placement.h"
#include "game/monsters/Orange.h"
#include "game/monsters/Purple.h"
#include "game/monsters/Red.h"
#include "game/runners/Runner.h"
#include "game/runners/RunnerSkin.h"
#include "game/world/Goal.h"
#include "game/world/Map.h"

namespace Cragwatch {

using Engine::Time;

// Needs a current chapter; without one it logs and returns before touching shared state. The
// variables are reset and the roster is built before MatchRoutine starts, because that routine
// reads the roster and SpawnRunner raises the connected count from zero.
void GameLauncher::Initialize() {
    gameMode = currentGameMode ? currentGameMode->Value() : nullptr;
    if (!gameMode) {
        Engine::Log::Error("GameLauncher: no current chapter");
        return;
    }
    if (analyticStartChapterEvent) {
        Kestrune::Events::DictionaryData data;
        data.Set("Start_Chapter", std::any(gameMode->Id()));
        analyticStartChapterEvent->Raise(data);
    }
    playerJoined_ = false;
    powerUpPopupClosed = false;
    player = nullptr;
    // The last match's runner is gone with its scene; nobody may steer it before the new one.
    if (playerVariable) playerVariable->SetValue(nullptr);
    if (playerConnected) playerConnected->SetValue(0);
    if (playerCount) playerCount->SetValue(gameMode->playerCount);
    if (isMatchBegan) isMatchBegan->SetValue(false);
    if (isMatchEnd) isMatchEnd->SetValue(false);
    if (gameTime) gameTime->SetValue(0.f);
    if (reviveAdsTime) reviveAdsTime->SetValue(1);
    if (reviveTimeoutAdsTime) reviveTimeoutAdsTime->SetValue(1);
    if (powerUpManager) {
        powerUpManager->ResetValue();
        powerUpManager->SetAvailable(gameMode->availablePowerUps);
    }
    if (leaderboard) {
        // The player's own skin leads the list and pads its tail when the manager returns too few.
        // With playerCount 4 and only two random skins back, the list of three gets the own skin
        // once more, since the roster needs at least one skin per participant.
        std::vector<Skin*> skins;
        Skin* own = skinManager ? skinManager->CurrentSkin() : nullptr;
        skins.push_back(own);
        if (skinManager && gameMode->playerCount > 1) {
            auto more = skinManager->GetRandomSkinForMatch(gameMode->playerCount - 1, Rng());
            skins.insert(skins.end(), more.begin(), more.end());
        }
        while (static_cast<int>(skins.size()) < gameMode->playerCount) skins.push_back(own);
        leaderboard->GenerateRunnerStatus(gameMode->playerCount, skins, Rng());
    }
    BaseLauncher::Initialize();
    if (shadowMat)
        if (Engine::Material* m = shadowMat->Get())
            m->SetColor("_FOWColor", gameMode->darkMode ? shadowDarkColor : shadowLightColor);
    SetUpScene();
    Raise(loadingScreenDoneEvent);
    if (playAudioEvent && gameMode->bgm) playAudioEvent->Raise(gameMode->bgm->Clip());
    Engine::RoutineScheduler::Main().Start(this, MatchRoutine(), "GameLauncher");
}

// Without a map nothing is spawned here. The goal has to come before red, because red takes its
// pose from goal->redPosition; if that is missing, red is still spawned but not moved.
void GameLauncher::SetUpScene() {
    map = Owner().GetComponentInChildren<Map>(true);
    if (!map) {
        Engine::Log::Error("GameLauncher: no Map under the launcher");
        return;
    }
    if (pools) pools->Initialize(map->Owner());  // the map's own parts: navigation, doors
    map->Setup(gameMode->enemies);
    if (gameMode->goal && pools && map->GetGoalPosition()) {
        Engine::SceneObject& g = pools->Spawn(*gameMode->goal, nullptr, true);
        g.SetPositionAndRotation(map->GetGoalPosition()->Position(),
                                 map->GetGoalPosition()->Rotation());
        goal = g.GetComponent<Goal>();
    }
    if (redPrefab && pools) {
        Engine::SceneObject& r = pools->Spawn(*redPrefab, nullptr, true);
        red = r.GetComponent<Red>();
        Engine::SceneObject* at = goal && goal->redPosition ? goal->redPosition.Get() : nullptr;
        if (at) {
            r.SetPositionAndRotation(at->Position(), at->Rotation());
            if (red) red->Wrap(at->Position());
        }
    }
}

void GameLauncher::SpawnRunner(RunnerStatus* status) {
    if (!status) return;
    if (status->Status == Status::Connecting) {
        status->OnConnected();
        if (leaderboard) leaderboard->UpdateLeaderboard();
        if (messageEvent)
            messageEvent->Raise("<color=#FE3C3C>" + Engine::Text::EscapeRichText(status->Name) +
                                "</color> 加入!");
    }
    PlaceRunner(status);
    if (status->IsPlayer) playerJoined_ = true;
    // Counted even if PlaceRunner found no template, so the lobby wait in MatchRoutine can still
    // reach playerCount.
    if (playerConnected) playerConnected->SetValue(playerConnected->Value() + 1);
}

void GameLauncher::PlaceRunner(RunnerStatus* status) {
    const Engine::ObjectTemplate* prefab =
        status->Skin && status->Skin->prefab ? status->Skin->prefab : runnerPrefab;
    if (!prefab || !pools) {
        Engine::Log::Error("GameLauncher: no runner template for \"" + status->Name + "\"");
        return;
    }
    Engine::SceneObject& o = pools->Spawn(*prefab, nullptr, true);
    if (status->Skin && !status->Skin->prefab) ApplySkin(o, *status->Skin);
    Runner* r = o.GetComponent<Runner>();
    // The player starts three units in front of red when there is one. Everyone else, and a player
    // without red, gets a drawn spawn position, pulled back to the floor along the line from the
    // spawn area, or from the map's own position if it has no area.
    Engine::Vector3 at{0.f};
    if (status->IsPlayer && red)
        at = red->Owner().Position() + 3.f * red->Owner().Forward();
    else if (map)
        at = SettleOnFloor(map->spawnArea ? map->spawnArea->Position() : map->Owner().Position(),
                           map->GetSpawnPosition(Rng()));
    o.SetPosition(at);
    if (!r) return;
    r->Wrap(at);
    r->SetSteal(false);
    r->SetStackCapacity(1);
    bool dark = gameMode && gameMode->darkMode;
    if (status->IsPlayer) {
        r->SetAsPlayer(playerStat, dark);
        r->SetSpeedMult(1.f);
    } else {
        r->SetAsAI(runnerStat, dark);
        // A draw below 0.3 makes a fast AI: 0.12 gives speed 1.5 and 0.7 gives 1, so roughly three
        // in ten run half as fast again.
        r->SetSpeedMult(Rng().Range(0.f, 1.f) < 0.3f ? 1.5f : 1.f);
    }
    r->SetStatus(status);
    if (status->IsPlayer) {
        // Published last, so a reader of playerVariable gets a runner that already has its
        // position, stats and status.
        player = r;
        if (playerVariable) playerVariable->SetValue(r);
    }
}

Engine::Routine GameLauncher::DelayedJoin(RunnerStatus* status, float delay) {
    Engine::WaitSeconds wait{delay};
    co_await wait;
    SpawnRunner(status);
}

// The phases run top to bottom in one coroutine, and each wait yields to the scheduler. Connected
// records spawn at once in the loop; the others get a DelayedJoin of their own, so a long delay
// holds up nobody else's spawn.
Engine::Routine GameLauncher::MatchRoutine() {
    if (leaderboard) {
        std::vector<RunnerStatus*> roster = leaderboard->RunnerStatuses;  // joins re-order it
        for (RunnerStatus* s : roster) {
            if (s->Status == Status::Connected)
                SpawnRunner(s);
            else
                Engine::RoutineScheduler::Main().Start(this, DelayedJoin(s, s->Delay),
                                                       "GameLauncher join");
        }
    }
    Raise(waitingBeganEvent);
    {
        Engine::WaitSeconds lobby{3.f};
        co_await lobby;
    }
    while (!playerJoined_) {
        Engine::NextFrame frame;
        co_await frame;
    }
    FollowPlayer();
    Raise(showGamePopupEvent);
    Raise(showPowerUpPopupEvent);
    while (!powerUpPopupClosed ||
           (playerConnected && playerCount && playerConnected->Value() < playerCount->Value())) {
        Engine::NextFrame frame;
        co_await frame;
    }
    StartPlay();
    // gameTime first serves as the five-second start countdown and only later as the match clock.
    // Without the variable the loop is skipped and play starts immediately.
    if (gameTime) gameTime->SetValue(5.f);
    Raise(showCoolDownEvent);
    while (gameTime && gameTime->Value() > 0.f) {
        gameTime->SetValue(gameTime->Value() - Time::DeltaTime());
        Engine::NextFrame frame;
        co_await frame;
    }
    SpawnMonsters();
    if (isMatchBegan) isMatchBegan->SetValue(true);
    float bonus =
        powerUpManager && powerUpManager->moreTime ? powerUpManager->moreTime->Value : 0.f;
    // The start countdown left gameTime at or below zero, so the match time is written before
    // Countdown starts; otherwise its first check would call OnTimeout. A chapter time of 90 with
    // a bonus of 15 gives 105.
    if (gameTime) gameTime->SetValue(gameMode->time + bonus);
    if (leaderboard) leaderboard->OnPlay();
    countdown_ = Engine::RoutineScheduler::Main().Start(this, Countdown(), "GameLauncher clock");
}

void GameLauncher::StartPlay() {
    if (player && powerUpManager) {
        // Unset power-ups leave the set-up values: an unauthored one must not stall the match.
        if (powerUpManager->x2Speed && powerUpManager->x2Speed->Value > 0.f)
            player->SetSpeedMult(powerUpManager->x2Speed->Value);
        if (powerUpManager->steal) player->SetSteal(powerUpManager->steal->BoolValue());
        if (powerUpManager->capacity)
            player->SetStackCapacity(std::max(1, powerUpManager->capacity->IntegerValue()));
    }
    if (goal && map) {
        // The count spawned is the factor times the count to deliver; never fewer than that.
        float factor =
            powerUpManager && powerUpManager->moreItem ? powerUpManager->moreItem->Value : 1.f;
        // nearbyint follows the current rounding mode, by default ties to even: 10 items at factor
        // 1.25 make 12.5 and so 12. At factor 0.5 the product 5 is lifted back to 10 by the max
        // below, so there are enough items to finish the goal.
        int items =
            static_cast<int>(std::nearbyint(factor * static_cast<float>(gameMode->goalItemCount)));
        goal->SpawnGoalItem(gameMode->goalItemCount, std::max(items, gameMode->goalItemCount),
                            map->GetGoalItemSpawnAreas(gameMode->enemies));
    }
}

void GameLauncher::SpawnMonsters() {
    if (!pools || !map) return;
    // How many walking monsters already stand on each start pose: a chapter may list a kind
    // more than once, and the ones after the first ring out around the pose.
    std::vector<std::pair<Engine::SceneObject*, int>> used;
    for (const Enemy& e : gameMode->enemies) {
        if (!e.prefab) continue;
        Engine::SceneObject& m = pools->Spawn(*e.prefab, nullptr, true);
        if (Engine::SceneObject* pose = map->GetEnemyPosition(e, gameMode->enemies)) {
            Engine::Vector3 at = pose->Position();
            auto* mc = m.GetComponent<Characters::MovableCharacter>();
            if (mc) {
                auto it = std::find_if(used.begin(), used.end(),
                                       [&](const auto& u) { return u.first == pose; });
                if (it == used.end()) it = used.insert(used.end(), {pose, 0});
                // k is the number of walkers already put on this pose: the first gets 0 and stays
                // on it, the second gets 1 and is moved out by RingOffset, then settled if that
                // point is off the floor. Spawns that are not a MovableCharacter are not counted
                // and stand on the pose itself.
                if (int k = it->second++; k > 0) {
                    float radius = mc->agent ? mc->agent->Radius() : 0.5f;
                    at = SettleOnFloor(at, at + RingOffset(k, radius));
                }
            }
            m.SetPositionAndRotation(at, pose->Rotation());
            if (mc) mc->Wrap(at);
        }
        if (auto* orange = m.GetComponent<Orange>()) orange->SetOrangePath(map->GetOrangePath());
        if (auto* purple = m.GetComponent<Purple>())
            purple->SetPurpleManholes(map->GetPurpleManholes(gameMode->enemies));
    }
}

// Tests before it subtracts, so the timeout falls one frame after the clock runs out: 0.01 left
// with a 0.02 frame becomes -0.01, and the next pass calls OnTimeout. The routine is over after
// that, which is why OnRequestExtraTime starts a new one.
Engine::Routine GameLauncher::Countdown() {
    while (true) {
        if (gameTime && gameTime->Value() <= 0.f) {
            OnTimeout();
            co_return;
        }
        // While the match is ended the loop keeps running but the clock holds, so after Revive it
        // goes on from the time that was left.
        if (!Ended() && gameTime) gameTime->SetValue(gameTime->Value() - Time::DeltaTime());
        Engine::NextFrame frame;
        co_await frame;
    }
}

void GameLauncher::Follow(Engine::SceneObject* target) {
    if (cameraFollowEvent && target) cameraFollowEvent->Raise(target);
}

void GameLauncher::FollowPlayer() {
    if (player) Follow(&player->Owner());
}

bool GameLauncher::GoalComplete() const {
    return goal && goal->IsCollectDone();
}

void GameLauncher::RevivePlayerRunner() {
    if (player) player->Revive();
}

Engine::Routine GameLauncher::DelayedWinPopup() {
    Engine::WaitSeconds wait{1.f};
    co_await wait;
    Raise(showWinPopupEvent);
}

void GameLauncher::OnCollectDone() {
    if (Ended()) return;
    isMatchEnd->SetValue(true);
    if (goal) Follow(&goal->Owner());
    if (gameMode) gameMode->OnWon();
    Kestrune::DataStorage::GameData::Save();  // the chapter's record changed
    Raise(winEvent);
    Engine::RoutineScheduler::Main().Start(this, DelayedWinPopup(), "GameLauncher win");
}

// Leaves time running, unlike OnTimeout; the freeze comes with OnThrow. The loss is recorded and
// saved here, before any revive.
void GameLauncher::OnDead() {
    if (Ended()) return;
    isMatchEnd->SetValue(true);
    if (gameMode) gameMode->OnLost();
    Kestrune::DataStorage::GameData::Save();
    Raise(loseEvent);
    if (vibrate && vibrate->Value()) {
        if (playFailureHaptic)
            playFailureHaptic();
        else
            Engine::Log::Info("haptics: failure (no haptics device layer)");
    }
}

// Expects OnDead to have ended the match already, since Revive does nothing otherwise. Time stops
// first; an extra life restarts it through Revive, while without one the lose popup is raised over
// a frozen match.
void GameLauncher::OnThrow() {
    Time::SetTimeScale(0.f);
    PowerUp* life = powerUpManager ? powerUpManager->extraLife : nullptr;
    if (!life || life->IntegerValue() <= 0) {
        Raise(showLosePopupEvent);
        return;
    }
    life->Value -= 1.f;
    if (life->Value <= 0.f) life->Deactivate();
    Revive();
}

void GameLauncher::OnRequestRevive() {
    if (!Ended() || !reviveAdsTime || reviveAdsTime->Value() <= 0) return;
    reviveAdsTime->SetValue(reviveAdsTime->Value() - 1);
    Revive();
}

void GameLauncher::Revive() {
    if (!Ended()) return;
    isMatchEnd->SetValue(false);
    Time::SetTimeScale(1.f);
    RevivePlayerRunner();
    Raise(reviveEvent);
    FollowPlayer();
    // A last delivery reported while the match was ended was turned away by OnCollectDone, so
    // completion is checked again now that isMatchEnd is false.
    if (GoalComplete()) OnCollectDone();
}

void GameLauncher::OnTimeout() {
    if (Ended()) return;
    isMatchEnd->SetValue(true);
    Time::SetTimeScale(0.f);
    if (gameMode) gameMode->OnLost();
    Kestrune::DataStorage::GameData::Save();
    Raise(loseEvent);
    Raise(timeoutEvent);
    Raise(showTimeoutPopupEvent);
}

void GameLauncher::OnRequestExtraTime() {
    if (!Ended() || !reviveTimeoutAdsTime || reviveTimeoutAdsTime->Value() <= 0) return;
    reviveTimeoutAdsTime->SetValue(reviveTimeoutAdsTime->Value() - 1);
    isMatchEnd->SetValue(false);
    Time::SetTimeScale(1.f);
    // The new 30 seconds must be in place before Countdown restarts, or its first check would end
    // the match again. The old handle is stopped first so that two clocks do not drain gameTime
    // together.
    if (gameTime) gameTime->SetValue(30.f);
    Raise(reviveEvent);
    FollowPlayer();
    auto& s = Engine::RoutineScheduler::Main();
    if (countdown_) s.Stop(countdown_);
    countdown_ = s.Start(this, Countdown(), "GameLauncher clock");
    if (GoalComplete()) OnCollectDone();
}

// Puts back the light shadow colour that Initialize replaces for a dark chapter, since the
// material is an asset held by pointer and not the launcher's own.
void GameLauncher::DoDisable() {
    BaseLauncher::DoDisable();
    if (shadowMat)
        if (Engine::Material* m = shadowMat->Get()) m->SetColor("_FOWColor", shadowLightColor);
}

void GameLauncher::CleanUp() {
    BaseLauncher::CleanUp();
    // Everything the match took from the pools goes back before the scene goes.
    if (map && pools) pools->DespawnAll();
}

void GameLauncher::OnApplicationPause(bool paused) {
    if (paused) Kestrune::DataStorage::GameData::Save();
}

void GameLauncher::OnApplicationQuit() {
    Kestrune::DataStorage::GameData::Save();
}

void GameLauncher::Fields(Engine::FieldVisitor& f) {
    BaseLauncher::Fields(f);
    f("skinManager", skinManager);
    f("leaderboard", leaderboard);
    f("playerCount", playerCount);
    f("playerConnected", playerConnected);
    f("reviveAdsTime", reviveAdsTime);
    f("reviveTimeoutAdsTime", reviveTimeoutAdsTime);
    f("runnerStat", runnerStat);
    f("playerStat", playerStat);
    f("loadingScreenDoneEvent", loadingScreenDoneEvent);
    f("waitingBeganEvent", waitingBeganEvent);
    f("showGamePopupEvent", showGamePopupEvent);
    f("showPowerUpPopupEvent", showPowerUpPopupEvent);
    f("showCoolDownEvent", showCoolDownEvent);
    f("showWinPopupEvent", showWinPopupEvent);
    f("showLosePopupEvent", showLosePopupEvent);
    f("showTimeoutPopupEvent", showTimeoutPopupEvent);
    f("winEvent", winEvent);
    f("loseEvent", loseEvent);
    f("reviveEvent", reviveEvent);
    f("timeoutEvent", timeoutEvent);
    f("cameraFollowEvent", cameraFollowEvent);
    f("messageEvent", messageEvent);
    f("isMatchBegan", isMatchBegan);
    f("isMatchEnd", isMatchEnd);
    f("currentGameMode", currentGameMode);
    f("shadowMat", shadowMat);
    f("shadowLightColor", shadowLightColor);
    f("shadowDarkColor", shadowDarkColor);
    f("gameTime", gameTime);
    f("redPrefab", redPrefab);
    f("playerVariable", playerVariable);
    f("playAudioEvent", playAudioEvent);
    f("vibrate", vibrate);
    f("powerUpManager", powerUpManager);
    f("analyticStartChapterEvent", analyticStartChapterEvent);
    f("runnerPrefab", runnerPrefab);
}

}  // namespace Cragwatch

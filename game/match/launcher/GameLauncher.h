// GameLauncher: the root of the match scene. Sets one match up from the current chapter,
// runs it through its phases (lobby, power-up choice, start countdown, play, end) on scaled
// time, and turns catches, deliveries and the clock into the result. Everything else in the
// scene follows the events it raises and the variables it writes; it is the only writer of
// isMatchBegan and isMatchEnd.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/render/RenderAssets.h"
#include "engine/time/Routine.h"
#include "framework/core/BaseLauncher.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"
#include "game/characters/CharacterStat.h"
#include "game/match/Leaderboard.h"
#include "game/progression/GameMode.h"
#include "game/progression/PowerUp.h"
#include "game/progression/Skin.h"

namespace Cragwatch {

class Map;
class Goal;
class Red;
class Runner;
class RunnerVariable;

class GameLauncher : public Kestrune::Core::BaseLauncher {
public:
    using Event = Kestrune::Events::Event;
    SkinManager* skinManager = nullptr;
    Leaderboard* leaderboard = nullptr;
    Kestrune::Variables::IntegerVariable* playerCount = nullptr;
    Kestrune::Variables::IntegerVariable* playerConnected = nullptr;
    Kestrune::Variables::IntegerVariable* reviveAdsTime = nullptr;
    Kestrune::Variables::IntegerVariable* reviveTimeoutAdsTime = nullptr;
    Characters::CharacterStat* runnerStat = nullptr;
    Characters::CharacterStat* playerStat = nullptr;
    Event* loadingScreenDoneEvent = nullptr;
    Event* waitingBeganEvent = nullptr;
    Event* showGamePopupEvent = nullptr;
    Event* showPowerUpPopupEvent = nullptr;
    Event* showCoolDownEvent = nullptr;
    Event* showWinPopupEvent = nullptr;
    Event* showLosePopupEvent = nullptr;
    Event* showTimeoutPopupEvent = nullptr;
    Event* winEvent = nullptr;
    Event* loseEvent = nullptr;
    Event* reviveEvent = nullptr;
    Event* timeoutEvent = nullptr;
    Kestrune::Events::ObjectEvent* cameraFollowEvent = nullptr;
    Kestrune::Events::StringEvent* messageEvent = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchBegan = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchEnd = nullptr;
    GameModeVariable* currentGameMode = nullptr;
    Engine::MaterialAsset* shadowMat = nullptr;
    Engine::Color shadowLightColor = Engine::Color::White();
    Engine::Color shadowDarkColor = Engine::Color(0.f, 0.f, 0.f);
    Kestrune::Variables::FloatVariable* gameTime = nullptr;
    const Engine::ObjectTemplate* redPrefab = nullptr;
    RunnerVariable* playerVariable = nullptr;
    Kestrune::Events::PlayAudioEvent* playAudioEvent = nullptr;
    Kestrune::Variables::BooleanVariable* vibrate = nullptr;
    PowerUpManager* powerUpManager = nullptr;
    Kestrune::Events::DictionaryEvent* analyticStartChapterEvent = nullptr;
    // The runner template dressed by the skin when the skin names none of its own.
    const Engine::ObjectTemplate* runnerPrefab = nullptr;

    // Code-set.
    bool powerUpPopupClosed = false;
    GameMode* gameMode = nullptr;
    Map* map = nullptr;
    Red* red = nullptr;
    Runner* player = nullptr;
    Goal* goal = nullptr;

    // The haptic "failure" pattern; without a device layer a debug line says where it plays.
    std::function<void()> playFailureHaptic;
    // The random stream of the match (the AI's speed draw); the app seeds it per match.
    Engine::Random* random = nullptr;

    void Initialize() override;
    void SpawnRunner(RunnerStatus* status);
    void OnPowerUpPopupClosePopup() { powerUpPopupClosed = true; }
    void OnCollectDone();
    void OnDead();
    void OnThrow();
    void OnRequestRevive();
    void Revive();
    void OnTimeout();
    void OnRequestExtraTime();
    void DoDisable() override;
    void CleanUp() override;
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // Whether the player's runner is in the match (the routine waits for it).
    bool PlayerJoined() const { return playerJoined_; }
    bool Ended() const { return isMatchEnd && isMatchEnd->Value(); }
    bool Began() const { return isMatchBegan && isMatchBegan->Value(); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    // Scene work, kept apart so the flow runs without a scene in tests. The defaults spawn
    // from the pools and place things on the map.
    virtual void SetUpScene();
    virtual void PlaceRunner(RunnerStatus* status);
    virtual void StartPlay();
    virtual void SpawnMonsters();
    virtual void RevivePlayerRunner();
    virtual bool GoalComplete() const;
    virtual void FollowPlayer();

    Engine::Random& Rng() { return random ? *random : Engine::Random::Shared(); }

private:
    Engine::Routine MatchRoutine();
    Engine::Routine Countdown();
    Engine::Routine DelayedJoin(RunnerStatus* status, float delay);
    Engine::Routine DelayedWinPopup();
    void Raise(Event* e) {
        if (e) e->Raise();
    }
    void Follow(Engine::SceneObject* target);

    bool playerJoined_ = false;
    Engine::RoutineHandle countdown_;
};

}  // namespace Cragwatch

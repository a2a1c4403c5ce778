// Runner: one participant of a match, the player or an AI bot. It carries a stack of boxes
// to the goal, may steal from other runners, hides inside the box it wears, jumps through
// tunnels and is the monsters' prey: caught (OnBeAttacked), maybe grabbed and dragged, then
// thrown (OnBeingThrown), after which only Revive brings it back. SetAsPlayer / SetAsAI fill
// its state machine with the player's or the AI's states.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/TwoBoneIK.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/time/Routine.h"
#include "framework/events/Events.h"
#include "framework/input/InputHandlerData.h"
#include "framework/variables/Variables.h"
#include "game/characters/MovableCharacter.h"
#include "game/match/Leaderboard.h"
#include "game/runners/Ragdoll.h"
#include "game/world/CollectBox.h"
#include "game/world/Goal.h"
#include "game/world/Tunnel.h"
#include "game/world/WorldRunner.h"

namespace Cragwatch {

class RunnerUI;

class Runner : public Characters::MovableCharacter, public IWorldRunner {
public:
    // Authored.
    Kestrune::Input::InputHandlerDataVariable* inputHandlerData = nullptr;
    CollectBoxCollection* collectBoxCollection = nullptr;
    TunnelCollection* tunnelCollection = nullptr;
    GoalVariable* goal = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchBegan = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchEnd = nullptr;
    std::string openBoxAnim, closeBoxAnim, carryAnim, idleBoxAnim, runBoxAnim, catchAnim, dragAnim,
        flashlightAnim;
    Engine::Ref<Engine::TwoBoneIKConstraint> flashLightHandIk;
    Engine::Ref<Engine::SceneObject> pickupSlot;
    Engine::Ref<Engine::SceneObject> hideBox;
    // The hide box's pinned local poses: folded on the back, and unfolded over the runner.
    Engine::Vector3 hideBoxClosedPosition{0.f}, hideBoxClosedEuler{0.f}, hideBoxClosedScale{1.f};
    Engine::Vector3 hideBoxOpenPosition{0.f}, hideBoxOpenEuler{0.f}, hideBoxOpenScale{1.f};
    Engine::Ref<Engine::SceneObject> flashlight;
    std::vector<Engine::Ref<Engine::SceneObject>> stuffsHideOnOpenBox;
    Engine::Ref<Ragdoll> ragdoll;
    Kestrune::Events::Event* deadEvent = nullptr;
    Kestrune::Events::Event* throwEvent = nullptr;
    Kestrune::Events::StringEvent* messageEvent = nullptr;
    AudioClipCollection* laughAudioCollection = nullptr;
    AudioClipCollection* dieAudioCollection = nullptr;
    const Engine::AudioClip* pickupAudio = nullptr;

    // Code-set state.
    bool BeingAttacked = false;
    bool Jumping = false;
    Engine::Vector3 Direction{0.f};
    bool IsHideInBox = false;
    bool HideBoxButtonTapped = false;
    Tunnel* OldTunnel = nullptr;
    bool IsPlayer = false;
    bool IsDarkMode = false;
    bool IsClosingHideBox = false;
    bool IsHideBoxClosed = true;
    bool Steal = false;
    RunnerStatus* Status = nullptr;
    std::vector<Cragwatch::CollectBox*> stack;  // last in, first out: back() is the top
    int stackCapacity = 1;
    float flashLightHandIkWeight = 0.f;
    float speedMult = 1.f;
    float nextTimeLaugh = 0.f;
    float invisibleTime = 0.f;
    RunnerUI* runnerUI = nullptr;

    // Properties.
    bool CanBeTargeted() const override;
    bool Alive() const override { return !BeingAttacked; }
    bool StopInput() const { return Direction == Engine::Vector3(0.f); }
    bool HasCollect() const { return !stack.empty(); }
    bool CanCollectMore() const { return static_cast<int>(stack.size()) < stackCapacity; }
    int CollectCount() const { return static_cast<int>(stack.size()); }
    Engine::Vector3 GoalPosition() const;
    bool IsMatchBegan() const;
    float Speed() const;
    bool IsPlayerRunner() const override { return IsPlayer; }

    // Set-up, in the launcher's order: SetSteal, SetStackCapacity, SetAsPlayer or SetAsAI,
    // SetSpeedMult, SetStatus.
    void SetAsPlayer(Characters::CharacterStat* s, bool darkMode);
    void SetAsAI(Characters::CharacterStat* s, bool darkMode);
    void SetSpeedMult(float mult) { speedMult = mult; }
    void SetSteal(bool steal) { Steal = steal; }
    void SetStackCapacity(int cap) { stackCapacity = cap; }
    void SetFlashlightHandIKWeight(float weight) { flashLightHandIkWeight = weight; }
    void SetStatus(RunnerStatus* status);

    // Player input.
    void UpdateInput();
    void OnBoxClicked();
    void ReleaseBoxButton() { HideBoxButtonTapped = false; }

    // Boxes.
    bool ShouldPickCollectBox() const;
    bool TryToPickCollectBox();
    Cragwatch::CollectBox* GetNearestCollectBoxCanCollect() const;
    void CollectBox(Cragwatch::CollectBox* box);
    Cragwatch::CollectBox* BeSteal();
    void DropCollectBoxIfHas();
    void DropCollectBoxToGoalIfHas();
    void SetCollectedBoxActiveIfHas(bool show);
    bool IsRemainCollectBox() const;
    Cragwatch::CollectBox* GetNearestCollectBox() const;
    Cragwatch::CollectBox* GetNearestCollectBoxHint() const;
    Cragwatch::CollectBox* GetNearestCollectBoxCanSee() const;
    bool IsSeeCollectBox() const;
    bool IsInsideGoal() const;

    // Hiding: the box's four phases (closed, opening, hidden, closing).
    void OpenHideBox();
    void OnOpenBoxHideStuff();
    void OnOpenHideBox();
    void CloseHideBox();
    void OnCloseBoxDone();
    void UnHideStuff();
    void FixHideBoxScale();

    // Tunnels.
    Tunnel* GetRandomTunnel() const;
    Tunnel* IsInsideTunnel() const;
    void JumpTunnel(Tunnel* tunnel);
    void TryRemoveOldTunnel();
    void ClearOldTunnel() { OldTunnel = nullptr; }

    // Monster hooks.
    void OnBeAttacked();
    void OnBeingGraped();
    void OnBeingDragged();
    void OnBeingThrown(bool activeRagdoll, const Engine::Vector3& force);

    void Revive();
    void OnNameChanged(const std::string& value);
    void TryLaugh();

    // The text the message feed shows when `name` is caught (the name escaped for markup).
    static std::string EliminatedMessage(const std::string& name);

    // Lifecycle.
    void BindVariable() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void Initialize() override;
    // Keeps a machine that SetAsPlayer / SetAsAI already filled.
    void InitStateMachine() override;
    void Tick() override;
    void LateTick() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void FillStates(std::vector<std::unique_ptr<Kestrune::Fsm::State>> states);
    void SwitchUpperLayersEmpty(bool includeFlashlightLayer);
    Goal* CurrentGoal() const;

    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
    Engine::Event<>::Token hideStuffToken_ = 0, openBoxToken_ = 0, closeDoneToken_ = 0;
    Engine::RoutineHandle throwRoutine_;
};

// The player's runner, set by the launcher once the player is spawned.
class RunnerVariable : public Kestrune::Variables::BaseVariable<Runner*> {};

}  // namespace Cragwatch

// Red: the giant at the goal. It never hunts: it idles and strolls around the goal, shows
// the chapter's task in a bubble (3 s shown, 5 s hidden, on game time) while the match runs,
// and at the timeout turns to its attack pose (second head, attack animation, the camera
// swung onto it, blood on the screen) until extra time is granted.
#pragma once

#include "engine/render/RenderAssets.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/time/Routine.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"
#include "game/characters/MovableCharacter.h"
#include "game/monsters/Task.h"
#include "game/world/Goal.h"

namespace Cragwatch {

class Red : public Characters::MovableCharacter {
public:
    std::string attackAnim;
    GoalVariable* goal = nullptr;
    Kestrune::Variables::BooleanVariable* isMatchBegan = nullptr;
    Kestrune::Events::ObjectEvent* cameraFocusEvent = nullptr;
    Engine::Ref<UI::Task> task;
    Engine::Ref<Engine::SceneObject> cameraPivot, cameraPivot2;
    // The body's mesh has two sub-meshes; the second (the calm head) draws only while the
    // material list has two entries.
    Engine::Ref<Engine::SkinnedMeshRenderer> meshRenderer;
    Engine::MaterialAsset* mat = nullptr;
    Engine::Ref<Engine::SceneObject> head2;
    Kestrune::Events::IntegerEvent* bloodUIEvent = nullptr;

    bool Attack = false;
    Engine::RoutineHandle taskRoutine;
    bool timeOut = false;
    Engine::Vector3 originalScale{1.f};

    bool IsMatchBegan() const { return isMatchBegan && isMatchBegan->Value(); }
    Engine::Vector3 GoalPosition() const;

    void OnWaiting();
    void OnTimeout();
    void OnRevive();
    void OnWin();
    Engine::Routine IERandomTaskShow();

    void InitComponents() override;
    void InitStateMachine() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void SetCalmMaterials(bool calm);
    void StopTaskRoutine();
    void HideTask();
    std::vector<std::unique_ptr<Kestrune::Fsm::State>> states_;
};

class RedState : public Characters::CharacterState {
public:
    explicit RedState(Red& owner) : CharacterState(owner), red(&owner) {}
    Red* red;
};

class RedIdleState : public RedState {
public:
    using RedState::RedState;
    float idleDuration = 0.f;

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

class RedWanderingState : public RedState {
public:
    using RedState::RedState;
    Engine::Vector3 targetPosition{0.f};

protected:
    void OnStateEnter(Kestrune::Fsm::State* from, const std::any& data) override;
    void OnStateUpdate() override;
};

}  // namespace Cragwatch

// AnimatorEventListener: sits next to the animation controller; clip events call its relays
// by name at authored frames, and each relay raises its subscriber list.
#pragma once

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Event.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch::Characters {

class AnimatorEventListener : public Kestrune::Core::BaseMono,
                              public Engine::AnimationEventReceiver {
public:
    Engine::Event<> OnDashEvent, OnGrabEvent, OnThrowEvent, OnIntoIdleStateEvent,
        OnOpenBoxHideStuffEvent, OnOpenBoxEvent, OnCloseBoxDoneEvent, OnFootEvent;
    Engine::Event<int> OnHitEvent;

    void OnDash() { OnDashEvent.Invoke(); }
    void OnGrab() { OnGrabEvent.Invoke(); }
    void OnThrow() { OnThrowEvent.Invoke(); }
    void OnIntoIdleState() { OnIntoIdleStateEvent.Invoke(); }
    void OnOpenBoxHideStuff() { OnOpenBoxHideStuffEvent.Invoke(); }
    void OnOpenBox() { OnOpenBoxEvent.Invoke(); }
    void OnCloseBoxDone() { OnCloseBoxDoneEvent.Invoke(); }
    void OnFoot() { OnFootEvent.Invoke(); }
    void OnHit(int index) { OnHitEvent.Invoke(index); }

    // Calls the relay named `name` ("OnFoot", "OnHit" with `index`, ...); false when none.
    bool Relay(std::string_view name, int index = 0);
    // Clip events of the animator on this object arrive here.
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& e) override {
        return Relay(e.functionName, e.intParameter);
    }
};

// Attached to idle states of a controller: entering one announces it like the clip event
// OnIntoIdleState would, through the AnimatorEventListener on the animator's object.
class AnimatorIntoIdleStateListener : public Engine::AnimatorStateBehaviour {
public:
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

}  // namespace Cragwatch::Characters

/*
 * Turns animation event names into calls on the listener's methods, and the entry into a state
 * into an event on the listener beside the animator.
 */
#include "game/characters/AnimatorEventListener.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"

namespace Cragwatch::Characters {

bool AnimatorEventListener::Relay(std::string_view name, int index) {
    struct Entry {
        std::string_view name;
        void (AnimatorEventListener::*relay)();
    };
    // Names are matched whole and by case, so "onfoot" finds nothing. A new handler without
    // arguments needs a row here to be reached by name.
    static constexpr Entry relays[] = {
        {"OnDash", &AnimatorEventListener::OnDash},
        {"OnGrab", &AnimatorEventListener::OnGrab},
        {"OnThrow", &AnimatorEventListener::OnThrow},
        {"OnIntoIdleState", &AnimatorEventListener::OnIntoIdleState},
        {"OnOpenBoxHideStuff", &AnimatorEventListener::OnOpenBoxHideStuff},
        {"OnOpenBox", &AnimatorEventListener::OnOpenBox},
        {"OnCloseBoxDone", &AnimatorEventListener::OnCloseBoxDone},
        {"OnFoot", &AnimatorEventListener::OnFoot},
    };
    // OnHit takes the index, so it does not fit the table's method type; the other handlers ignore
    // index.
    if (name == "OnHit") {
        OnHit(index);
        return true;
    }
    for (const Entry& e : relays) {
        if (e.name == name) {
            (this->*e.relay)();
            return true;
        }
    }
    return false;
}

// Invokes the event directly, without going through Relay; an animator whose object has no
// listener is skipped.
void AnimatorIntoIdleStateListener::OnStateEnter(Engine::Animator& animator,
                                                 const Engine::AnimatorStateInfo&) {
    if (auto* l = animator.Owner().GetComponent<AnimatorEventListener>())
        l->OnIntoIdleStateEvent.Invoke();
}

}  // namespace Cragwatch::Characters

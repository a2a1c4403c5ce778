#include "framework/fsm/StateMachine.h"

namespace Kestrune::Fsm {

void StateMachine::InitStates(std::vector<State*> states) {
    states_ = std::move(states);
    for (State* s : states_)
        if (s) s->machine_ = this;
}

void StateMachine::ChangeState(State* target, const std::any& data) {
    if (target == current_) return;
    State* old = current_;
    // Current first, so the exit call already sees where the machine is going.
    current_ = target;
    if (old) old->StateExit(target);
    if (target) target->StateEnter(old, data);
}

}  // namespace Kestrune::Fsm

// A small finite state machine (state pattern): the owner creates all states, InitStates
// hands them over, and transitions are requested by the target state's class (the class is
// its own key; the first state of that class or a subclass, in array order, is taken).
// ChangeState(target, data):
//   1. target is the current state (or both none): nothing, data is dropped
//   2. CurrentState = target
//   3. old->OnStateExit(target)      (the machine already reports target as current)
//   4. target->OnStateEnter(old, data)
// A transition requested inside OnStateEnter runs at once and completely. Requests from
// inside OnStateExit are not supported.
#pragma once

#include <any>
#include <vector>

namespace Kestrune::Fsm {

class StateMachine;

class State {
public:
    virtual ~State() = default;
    StateMachine* GetStateMachine() const { return machine_; }

    template <class T>
    void ChangeState(std::any data = {});

    void StateEnter(State* from, const std::any& data) { OnStateEnter(from, data); }
    void StateTick() { OnStateUpdate(); }
    void StateFixedTick() { OnStateFixedUpdate(); }
    void StateExit(State* to) { OnStateExit(to); }

protected:
    virtual void OnStateEnter(State* /*from*/, const std::any& /*data*/) {}
    virtual void OnStateUpdate() {}
    virtual void OnStateFixedUpdate() {}
    virtual void OnStateExit(State* /*to*/) {}

private:
    friend class StateMachine;
    StateMachine* machine_ = nullptr;
};

class StateMachine {
public:
    State* CurrentState() const { return current_; }
    const std::vector<State*>& States() const { return states_; }

    // The machine does not own the states; their owner keeps them alive.
    void InitStates(std::vector<State*> states);
    void ChangeState(State* target, const std::any& data = {});
    template <class T>
    void ChangeState(std::any data = {}) {
        ChangeState(Find<T>(), std::move(data));
    }
    template <class T>
    T* Find() const {
        for (State* s : states_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    void Tick() {
        if (current_) current_->StateTick();
    }
    void FixedTick() {
        if (current_) current_->StateFixedTick();
    }

private:
    State* current_ = nullptr;
    std::vector<State*> states_;
};

template <class T>
void State::ChangeState(std::any data) {
    machine_->ChangeState<T>(std::move(data));
}

}  // namespace Kestrune::Fsm

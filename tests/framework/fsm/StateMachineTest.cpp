/*
 * Exercises a state machine that finds its states by type or by pointer and calls exit on the old
 * state, then enter on the new one. The test states write each call, with the state on the other
 * side of the transition, to a global log that is compared as text. They also record which state
 * the machine reports while they exit, because the machine switches its current state before it
 * calls exit.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>

#include "framework/fsm/StateMachine.h"

using namespace Kestrune::Fsm;

namespace {
std::string g_log;

// Declared early because Named calls it, while its body needs the complete Named type.
std::string NameOf(State* s);

struct Named : State {
    std::string name;
    std::function<void()> onEnter;
    State* currentDuringExit = nullptr;
    explicit Named(std::string n) : name(std::move(n)) {}
    void OnStateEnter(State* from, const std::any& data) override {
        g_log += name + ".enter(" + NameOf(from);
        // any_cast throws unless the stored type matches exactly, so the tests pass a std::string
        // and not a string literal.
        if (data.has_value()) g_log += "," + std::any_cast<std::string>(data);
        g_log += ") ";
        // Called after the log entry is closed, so a transition started here appears after the
        // finished enter text.
        if (onEnter) onEnter();
    }
    void OnStateUpdate() override { g_log += name + ".update "; }
    void OnStateExit(State* to) override {
        currentDuringExit = GetStateMachine()->CurrentState();
        g_log += name + ".exit(" + NameOf(to) + ") ";
    }
};
struct Idle : Named {
    Idle() : Named("idle") {}
};
struct Move : Named {
    explicit Move(std::string n = "move") : Named(std::move(n)) {}
};
struct Sprint : Move {
    Sprint() : Move("sprint") {}
};
struct Absent : Named {
    Absent() : Named("absent") {}
};

std::string NameOf(State* s) {
    // The cast holds because the states used in these tests all derive from Named.
    return s ? static_cast<Named*>(s)->name : "none";
}

struct Machine : ::testing::Test {
    Idle idle;
    Sprint sprint;
    Move move, move2{"move2"};
    StateMachine m;
    void SetUp() override {
        g_log.clear();
        // The order matters: sprint is a Move and stands before move, so a request for Move finds
        // sprint.
        m.InitStates({&idle, &sprint, &move, &move2});
    }
};
}  // namespace

TEST_F(Machine, TransitionsByTypeInArrayOrder) {
    struct Case {
        std::function<void()> request;
        std::string log;
        State* current;
    };
    // The rows share one machine and build on each other, so each starts in the state the previous
    // one left. Asking for the current state again does nothing and its data is dropped. Asking
    // for a type that is not in the list exits to no state, after which Tick calls nothing.
    const Case cases[] = {
        {[&] { m.ChangeState<Idle>(std::string("p")); }, "idle.enter(none,p) ", &idle},
        {[&] { m.ChangeState<Idle>(std::string("ignored")); }, "", &idle},
        // A base class picks the first state of that class or a subclass.
        {[&] { m.ChangeState<Move>(); }, "idle.exit(sprint) sprint.enter(idle) ", &sprint},
        {[&] { m.ChangeState<Absent>(); }, "sprint.exit(none) ", nullptr},
        {[&] { m.Tick(); }, "", nullptr},
        {[&] { m.ChangeState(&move2); }, "move2.enter(none) ", &move2},
        {[&] { m.Tick(); }, "move2.update ", &move2},
    };
    for (const Case& c : cases) {
        g_log.clear();
        c.request();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(m.CurrentState(), c.current);
    }
    // sprint was left for a type with no match, so the machine already had no current state when
    // its exit ran.
    EXPECT_EQ(sprint.currentDuringExit, nullptr);
    EXPECT_EQ(idle.currentDuringExit, &sprint);
}

TEST_F(Machine, ExitSeesTheTargetAsCurrent) {
    m.ChangeState<Idle>();
    m.ChangeState(&move);
    EXPECT_EQ(idle.currentDuringExit, &move);
}

TEST_F(Machine, TransitionFromInsideEnterRunsNestedAndWins) {
    // The inner transition finishes before the outer ChangeState returns. The outer call must not
    // write its own target afterwards, or idle would end up current again.
    idle.onEnter = [&] { idle.ChangeState<Sprint>(); };
    m.ChangeState<Idle>();
    EXPECT_EQ(g_log, "idle.enter(none) idle.exit(sprint) sprint.enter(idle) ");
    EXPECT_EQ(m.CurrentState(), &sprint);
}

TEST_F(Machine, RebuildingReplacesTheTypeLookup) {
    Absent absent;
    m.ChangeState<Idle>();
    m.InitStates({&absent});
    EXPECT_EQ(absent.GetStateMachine(), &m);
    // idle was current under the old list, but lookup uses the new one. The request finds no state
    // and the machine ends with none.
    m.ChangeState<Idle>();  // no longer reachable
    EXPECT_EQ(m.CurrentState(), nullptr);
}

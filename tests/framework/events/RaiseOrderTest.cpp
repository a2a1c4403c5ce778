/*
 * Pins down the order in which an event calls its listeners and what happens when the list changes
 * during a raise. The fixture registers probes a, b and c, which append their name and the value
 * to one shared log, so a single string shows who was called and when. A probe's during callback
 * runs inside its own call, which is where the tests add, remove or throw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "framework/events/Events.h"

using namespace Kestrune::Events;

namespace {
struct Probe : IEventListener<int32_t> {
    std::string name;
    std::string* log;
    std::function<void()> during;
    Probe(std::string n, std::string* l) : name(std::move(n)), log(l) {}
    void OnEventRaised(const int32_t& v) override {
        *log += name + std::to_string(v) + " ";
        // Runs after the log entry, so a probe that removes itself or throws still shows that it
        // was called.
        if (during) during();
    }
};

struct RaiseOrder : ::testing::Test {
    IntegerEvent event;
    std::string log;
    // d is left out of SetUp, which lets tests use it as a listener the event does not know.
    Probe a{"a", &log}, b{"b", &log}, c{"c", &log}, d{"d", &log};
    void SetUp() override {
        event.AddListener(&a);
        event.AddListener(&b);
        event.AddListener(&c);
    }
};
}  // namespace

TEST_F(RaiseOrder, LastRegisteredIsCalledFirst) {
    event.Raise(1);
    EXPECT_EQ(log, "c1 b1 a1 ");
}

TEST_F(RaiseOrder, ListenerIsNeverRegisteredTwice) {
    // The second registration is ignored. If it were stored, the single removal below would leave
    // one entry and b would still be called.
    event.AddListener(&b);
    EXPECT_EQ(event.ListenerCount(), 3u);
    event.RemoveListener(&b);
    event.Raise(2);
    EXPECT_EQ(log, "c2 a2 ");
    event.RemoveListener(&d);  // not registered: nothing changes
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST_F(RaiseOrder, SelfRemovalDuringRaiseLeavesTheOthersCalledOnce) {
    b.during = [&] { event.RemoveListener(&b); };
    event.Raise(1);
    EXPECT_EQ(log, "c1 b1 a1 ");
    log.clear();
    event.Raise(2);
    EXPECT_EQ(log, "c2 a2 ");
}

TEST_F(RaiseOrder, ListenerAddedDuringRaiseHearsTheNextRaise) {
    b.during = [&] { event.AddListener(&d); };
    event.Raise(1);
    EXPECT_EQ(log, "c1 b1 a1 ");
    log.clear();
    // Stops b from adding d again, so the second raise shows the plain order with d as the newest.
    b.during = nullptr;
    event.Raise(2);
    EXPECT_EQ(log, "d2 c2 b2 a2 ");
}

TEST_F(RaiseOrder, RemovingOthersDuringRaiseNeverFails) {
    // c is called first because it registered last. It removes a and b before their turn, so the
    // raise must skip them and must not step outside the shrunken list.
    c.during = [&] {
        event.RemoveListener(&a);
        event.RemoveListener(&b);
        event.RemoveListener(&c);
    };
    event.Raise(1);
    EXPECT_EQ(log, "c1 ");
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST_F(RaiseOrder, FailingListenerEndsTheRaise) {
    // The exception leaves through Raise. c has already run, and a, which comes after b, is not
    // reached.
    b.during = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(event.Raise(1), std::runtime_error);
    EXPECT_EQ(log, "c1 b1 ");
}

TEST_F(RaiseOrder, RemoveAllEmptiesTheList) {
    event.RemoveAll();
    event.Raise(1);
    EXPECT_EQ(log, "");
}

TEST(EventWithoutValue, CallsNewestFirst) {
    Event e;
    std::string log;
    struct L : IEventListener<> {
        char n;
        std::string* log;
        void OnEventRaised() override { *log += n; }
    } x, y;
    x.n = 'x', x.log = &log;
    y.n = 'y', y.log = &log;
    // Both listeners have their log pointer set, but neither is registered yet.
    e.Raise();  // no listeners: nothing happens
    e.AddListener(&x);
    e.AddListener(&y);
    e.Raise();
    EXPECT_EQ(log, "yx");
}

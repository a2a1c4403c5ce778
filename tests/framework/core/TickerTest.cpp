/*
 * Tests how entities subscribe to a Ticker and how it passes each frame on to them. An entity's
 * flags decide which of the early, normal and late lists it joins when enabled, and disabling it
 * takes it out again. The first subscription brings a forwarder object into being, which outlives
 * scene loads and drives the lists frame by frame. Ticking writes its hook calls to g_log; most
 * tests clear that log after building their entities and then compare what the frames added.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"

using namespace Kestrune::Core;
using Engine::Application;

namespace {
// Private to this file, so it is separate from the log the pool tests share.
std::string g_log;

class Ticking : public BaseMono {
public:
    std::string tag;
    // Runs in the middle of a dispatch, which lets a test change subscriptions or throw from
    // there.
    std::function<void()> onTick;
    void BindVariable() override { g_log += tag + ".bind "; }
    void ListenEvents() override { g_log += tag + ".listen "; }
    void DoEnable() override { g_log += tag + ".enable "; }
    void Initialize() override { g_log += tag + ".init "; }
    void EarlyTick() override { g_log += tag + ".early "; }
    void Tick() override {
        g_log += tag + ".tick ";
        if (onTick) onTick();
    }
    void LateTick() override { g_log += tag + ".late "; }
    void DoDisable() override { g_log += tag + ".disable "; }
    void StopListenEvents() override { g_log += tag + ".stop "; }
    void UnbindVariable() override { g_log += tag + ".unbind "; }
};

struct TickerTest : ::testing::Test {
    Ticker ticker;  // outlives the application, like a registry asset
    Application app;
    void SetUp() override { g_log.clear(); }

    // Built inside a template so the flags are set before the component enables.
    Ticking& Make(const std::string& tag, bool early, bool tick, bool late, bool init = false) {
        // The builder runs inside Instantiate, so out is set before it is dereferenced. The
        // template may go away afterwards; the component belongs to the scene.
        Ticking* out = nullptr;
        Engine::ObjectTemplate t(tag, [&](Engine::SceneObject& root) {
            auto& c = root.AddComponent<Ticking>();
            c.tag = tag;
            c.ticker = &ticker;
            c.earlyTick = early;
            c.tick = tick;
            c.lateTick = late;
            c.initOnStart = init;
            out = &c;
        });
        Engine::Instantiate(t);
        return *out;
    }
    // Both scenes are searched, so a second forwarder would be found wherever it was made.
    size_t TickerObjects() {
        size_t n = 0;
        for (auto* s : {&app.Scenes().ActiveScene(), &app.Scenes().PersistentScene()})
            for (auto& r : s->Roots()) n += r->Name() == "Ticker";
        return n;
    }
};
}  // namespace

// Enabling runs bind, listen, enable at once, while init waits for the first frame and still comes
// before that frame's tick. Disabling undoes the steps in reverse order.
TEST_F(TickerTest, EnableAndDisableRunTheFixedSequences) {
    Ticking& a = Make("a", false, true, false, true);
    EXPECT_EQ(g_log, "a.bind a.listen a.enable ");
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "a.init a.tick ");
    g_log.clear();
    a.SetEnabled(false);
    EXPECT_EQ(g_log, "a.disable a.stop a.unbind ");
    EXPECT_EQ(ticker.TickCount(), 0u);
}

TEST_F(TickerTest, EntityWithoutFlagsIsNeverTickedAndCreatesNoForwarder) {
    Make("idle", false, false, false);
    app.RunFrame(0.016f);
    EXPECT_EQ(TickerObjects(), 0u);
    EXPECT_EQ(g_log.find("tick"), std::string::npos);
}

// b goes away with its scene and leaves the list, while a is moved out beforehand and keeps
// ticking. The count of one after the load shows that the forwarder was neither lost nor made
// twice.
TEST_F(TickerTest, OneForwarderSurvivesSceneLoadsAndKeepsTickingSurvivors) {
    app.Scenes().Register("Next", [](Engine::Scene&) {});
    Ticking& a = Make("a", false, true, false);
    Make("b", false, true, false);
    EXPECT_EQ(TickerObjects(), 1u);
    app.RunFrame(0.016f);
    Engine::SceneManager::Instance().DontDestroyOnLoad(a.Owner());
    app.Scenes().LoadScene("Next");
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(TickerObjects(), 1u);
    EXPECT_EQ(g_log, "a.tick ");
    EXPECT_EQ(ticker.GetTickerMono()->Owner().Name(), "Ticker");
}

// The phase comes before the order of creation: b is made second, yet its early tick runs first.
// Within one list the order of subscription holds, so a ticks before b.
TEST_F(TickerTest, EarlyRunsBeforeTickAndLateAfterWithinAFrame) {
    Make("a", false, true, true);
    Make("b", true, true, false);
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "b.early a.tick b.tick a.late ");
}

// Entities may enable or disable others from inside a tick without upsetting the walk. The price
// is that b gets one more tick after it was disabled, and c waits a frame for its first.
TEST_F(TickerTest, DispatchWalksTheListAsItWasWhenItBegan) {
    Ticking& a = Make("a", false, true, false);
    Ticking& b = Make("b", false, true, false);
    Ticking* c = nullptr;
    a.onTick = [&] {
        b.SetEnabled(false);                         // later entry: still ticked this frame
        if (!c) c = &Make("c", false, true, false);  // new entry: ticked from next frame
    };
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log.find("c.tick"), std::string::npos);
    EXPECT_NE(g_log.find("b.tick"), std::string::npos);
    a.onTick = nullptr;
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "a.tick c.tick ");
}

TEST_F(TickerTest, ChangesFromInsideATickEveryFrameKeepEachDispatchStable) {
    // The copy a change makes during a dispatch reuses an earlier dispatch's list: frame after
    // frame, each dispatch must still see the list as it began.
    Ticking& a = Make("a", false, true, false);
    Ticking& b = Make("b", false, true, false);
    // b starts enabled. The first tick of a switches it off, but it is already in that frame's
    // list and still ticks; the second switches it on too late for that frame. The pattern
    // therefore alternates, and five switches leave b off with one entry remaining.
    a.onTick = [&] { b.SetEnabled(!b.Enabled()); };
    const char* expected[] = {"a.tick b.tick ", "a.tick ", "a.tick b.tick ", "a.tick ",
                              "a.tick b.tick "};
    for (const char* e : expected) {
        g_log.clear();
        app.RunFrame(0.016f);
        std::string ticks;
        // ".tick " is six characters long; stepping back one picks up the single-letter tag, so
        // each piece of seven reads like "a.tick ". Other entries, such as b.enable, are left out
        // of the comparison.
        for (size_t at = 0; (at = g_log.find(".tick ", at)) != std::string::npos; at += 6)
            ticks += g_log.substr(at - 1, 7);
        EXPECT_EQ(ticks, e);
    }
    EXPECT_EQ(ticker.TickCount(), 1u);
}

// An entry left behind by the disable would show as a count of 2 and make the entity tick twice a
// frame.
TEST_F(TickerTest, DisableAndEnableInOneFrameLeavesOneEntryPerFlag) {
    Ticking& a = Make("a", true, true, true);
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(ticker.EarlyCount(), 1u);
    EXPECT_EQ(ticker.TickCount(), 1u);
    EXPECT_EQ(ticker.LateCount(), 1u);
}

// An exception ends the dispatch of its own list but is caught and logged before it reaches the
// late list. The subscriptions stay, so the next frame is complete again.
TEST_F(TickerTest, FailingSubscriberSkipsTheRestOfItsListForOneFrame) {
    Ticking& a = Make("a", false, true, false);
    Make("b", false, true, true);
    int failures = 1;
    a.onTick = [&] {
        // True on the first call alone, as failures then drops to 0 and below.
        if (failures-- > 0) throw std::runtime_error("broken tick");
    };
    Engine::LogCapture log;
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "a.tick b.late ");  // b's tick skipped, other lists go on
    EXPECT_TRUE(log.Contains("broken tick"));
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "a.tick b.tick b.late ");
}

// The one entity asks for late ticks alone, so tweens advance even with an empty tick list. The
// manager's counter runs on across tests, hence the difference.
TEST_F(TickerTest, TickAdvancesTweensEveryFrameOnceTheForwarderExists) {
    Make("a", false, false, true);
    int before = Engine::TweenManager::Instance().AdvanceCount();
    app.RunFrame(0.016f);
    app.RunFrame(0.016f);
    EXPECT_EQ(Engine::TweenManager::Instance().AdvanceCount() - before, 2);
}

// Make has already subscribed a through its flag, so the manual call adds a second entry. Nothing
// merges the two, and each needs its own UnsubTick.
TEST_F(TickerTest, DuplicateSubscriptionsTickTwiceAndUnsubscribeOneAtATime) {
    Ticking& a = Make("a", false, true, false);
    ticker.SubTick(a);
    g_log.clear();
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "a.tick a.tick ");
    ticker.UnsubTick(a);
    ticker.UnsubTick(a);
    ticker.UnsubTick(a);  // not there: no-op
    EXPECT_EQ(ticker.TickCount(), 0u);
}

// The frame gives the first init through initOnStart and the direct call gives the second.
TEST_F(TickerTest, InitializeHasNoGuard) {
    Ticking& a = Make("a", false, false, false, true);
    app.RunFrame(0.016f);
    a.Initialize();
    size_t n = 0;
    for (size_t p = g_log.find("a.init"); p != std::string::npos; p = g_log.find("a.init", p + 1))
        ++n;
    EXPECT_EQ(n, 2u);
}

// An asset has no scene to enable it, so Enable and Disable are called by hand. The frame after
// Disable must add no further tick to seq.
TEST(BaseSO, EnableAndDisableSequences) {
    Ticker ticker;
    Application app;
    struct Asset : BaseSO {
        std::string seq;
        void BindVariable() override { seq += "bind "; }
        void ListenEvents() override { seq += "listen "; }
        void Tick() override { seq += "tick "; }
        void StopListenEvents() override { seq += "stop "; }
        void UnbindVariable() override { seq += "unbind "; }
    } asset;
    asset.ticker = &ticker;
    asset.tick = true;
    asset.Enable();
    app.RunFrame(0.016f);
    asset.Disable();
    app.RunFrame(0.016f);
    EXPECT_EQ(asset.seq, "bind listen tick stop unbind ");
}

// Disabling has to go by what was subscribed, not by the fields as they stand now: here the flags,
// or the pointer to the ticker itself, have changed since. Going by the current fields would leave
// entries that point to a freed component.
TEST_F(TickerTest, AFlagClearedWhileSubscribedStillLetsGoOnDisable) {
    struct Case {
        const char* what;
        std::function<void(Ticking&)> change;
    };
    const Case cases[] = {
        {"tick flag cleared", [](Ticking& c) { c.tick = false; }},
        {"every flag cleared", [](Ticking& c) { c.earlyTick = c.tick = c.lateTick = false; }},
        {"ticker field emptied", [](Ticking& c) { c.ticker = nullptr; }},
    };
    for (const Case& c : cases) {
        Ticking& t = Make("t", true, true, true);
        // Also confirms that the case before left no entry behind.
        ASSERT_EQ(ticker.TickCount(), 1u) << c.what;
        c.change(t);
        Engine::Destroy(t.Owner());
        app.RunFrame(0.016f);  // frees it; a dangling entry would be ticked here
        EXPECT_EQ(ticker.EarlyCount() + ticker.TickCount() + ticker.LateCount(), 0u) << c.what;
    }
}

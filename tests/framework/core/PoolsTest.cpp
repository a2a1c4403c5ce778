/*
 * Follows pooled objects through their cycle: made from a template, parked inactive under a
 * container in the persistent scene, handed out by Spawn and taken back by Despawn. g_log shows
 * which hooks ran on the way, while Contains, ParkedCount and ActiveCount show where an object is
 * now. Later tests change scenes, which empties the pools but keeps the container, and drive the
 * helper components that refill a pool or return their own object.
 */
#include "PoolFixture.h"

using namespace PoolTest;
using Engine::SceneObject;

// Even the very first object passes through the queue. The log reads as made (r.enable), parked
// (both cleaned, then r.disable) and handed out (r.enable again); the inactive inner recorder
// takes part in the clean-up alone.
TEST_F(PoolsTest, FirstSpawnCreatesParksAndHandsOut) {
    SceneObject& o = pools.Spawn(coin);
    EXPECT_EQ(g_log, "r.enable r.clean inner.clean r.disable r.enable ");
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_EQ(o.GetScene(), &app.Scenes().ActiveScene());
    EXPECT_EQ(Named("Pool"), 1u);
    EXPECT_EQ(pools.Container()->GetScene(), &app.Scenes().PersistentScene());
    // Contains is true for parked objects, not for those handed out.
    EXPECT_FALSE(pools.Contains(o));
    pools.Despawn(o);
    EXPECT_TRUE(pools.Contains(o));
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(o.Parent(), pools.Container());
}

// Nothing is parked at the second Spawn, so b is a new object. After that a was parked before b
// and comes back first.
TEST_F(PoolsTest, QueueHandsOutTheLongestParkedFirst) {
    SceneObject& a = pools.Spawn(coin);
    SceneObject& b = pools.Spawn(coin);
    pools.Despawn(a);
    pools.Despawn(b);
    EXPECT_EQ(&pools.Spawn(coin), &a);
    EXPECT_EQ(&pools.Spawn(coin), &b);
}

// The object keeps world position (0,0,0) under a parent at (5,0,0), so it does not appear at the
// parent's place. The init pass also reaches the inactive child.
TEST_F(PoolsTest, SpawnWithInitialiseAndUnderAParent) {
    SceneObject& parent = app.Scenes().ActiveScene().CreateObject("Parent");
    parent.SetPosition({5, 0, 0});
    SceneObject& o = pools.Spawn(coin, &parent, true);
    EXPECT_EQ(o.Parent(), &parent);
    EXPECT_EQ(o.Position(), Engine::Vector3(0, 0, 0));  // world pose kept from the parking
    EXPECT_NE(g_log.find("r.init inner.init "), std::string::npos);
}

// The two errors tell an object the pools never made from one that is already parked. The count
// stays at 1 after the second return; a double entry would let two callers receive the same
// object.
TEST_F(PoolsTest, MisuseIsLoggedAndChangesNothing) {
    SceneObject& stranger = app.Scenes().ActiveScene().CreateObject("Stranger");
    pools.Despawn(stranger);
    SceneObject& o = pools.Spawn(coin);
    pools.Despawn(o);
    pools.Despawn(o);
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error),
              (std::vector<std::string>{"Stranger is not a pooled object!",
                                        "Coin(Clone) is not in active pool!"}));
    EXPECT_EQ(pools.ParkedCount(coin), 1u);
}

TEST_F(PoolsTest, DespawnWithDestroyCleansUpAndForgetsTheObject) {
    SceneObject& o = pools.Spawn(coin);
    Engine::Ref<SceneObject> ref(o);
    g_log.clear();
    pools.Despawn(o, true);
    // The 22 characters cover both clean-ups and the start of the next root entry, so the test
    // fixes that clean-up comes before the rest of the teardown.
    EXPECT_EQ(g_log.substr(0, 22), "r.clean inner.clean r.");
    // The reference is empty at once, without a frame in between.
    EXPECT_FALSE(ref);
    EXPECT_EQ(pools.ParkedCount(coin), 0u);
    g_log.clear();
    SceneObject& again = pools.Spawn(coin);  // nothing parked: made anew, then handed out
    EXPECT_EQ(g_log, "r.enable r.clean inner.clean r.disable r.enable ");
    EXPECT_TRUE(again.ActiveSelf());
    EXPECT_FALSE(pools.Contains(again));
    EXPECT_EQ(pools.ActiveCount(), 1u);
}

// The second Initialize leaves 3 parked, not 6.
TEST_F(PoolsTest, PreSpawnCreatesAheadOnce) {
    pools.poolDatas = {{&coin, 3}};
    pools.Initialize();
    pools.Initialize();
    EXPECT_EQ(pools.ParkedCount(coin), 3u);
    EXPECT_EQ(pools.ActiveCount(), 0u);
}

TEST_F(PoolsTest, SceneChangeReturnsAndDestroysEverythingButTheContainer) {
    pools.poolDatas = {{&coin, 2}};
    SceneObject& out = pools.Spawn(coin);
    // Spawn has set the pools up by itself from poolDatas: of the two coins made, one is out and
    // the other is still the container's first child.
    Engine::Ref<SceneObject> outRef(out), parkedRef(*pools.Container()->Child(0));
    SceneObject* container = pools.Container();
    app.Scenes().LoadScene("b");
    EXPECT_FALSE(outRef);
    EXPECT_FALSE(parkedRef);
    EXPECT_EQ(pools.Container(), container);
    EXPECT_EQ(pools.ActiveCount(), 0u);
    EXPECT_EQ(pools.ParkedCount(coin), 0u);
    // Templates of poolDatas are not made ahead again; spawns work on demand.
    SceneObject& fresh = pools.Spawn(coin);
    EXPECT_EQ(fresh.GetScene(), &app.Scenes().ActiveScene());
    // With the two coins of poolDatas made again, one would be left here.
    EXPECT_EQ(pools.ParkedCount(coin), 0u);
    app.RunFrame(0.016f);
}

// The number in warm is a level to fill up to, not an amount to add, so the second Initialize
// makes nothing. The entry with a null template is passed over.
TEST_F(PoolsTest, WarmupRefillsTheEmptiedPoolsForItsScene) {
    SceneObject& out = pools.Spawn(coin);  // one parked after the warmup counts as one of the
    pools.Despawn(out);                    // two, so only one more is made
    SceneObject& host = app.Scenes().ActiveScene().CreateObject("Warmup");
    auto& warmup = host.AddComponent<Kestrune::Pools::PoolWarmup>();
    warmup.pools = &pools;
    warmup.warm = {{&coin, 2}, {nullptr, 4}};
    warmup.Initialize();
    warmup.Initialize();
    EXPECT_EQ(pools.ParkedCount(coin), 2u);
    // A spawn in play takes a parked one instead of making another.
    SceneObject& a = pools.Spawn(coin);
    EXPECT_EQ(pools.ParkedCount(coin), 1u);
    EXPECT_EQ(&a, &out);
    // The next scene's warmup fills the pools again after the change emptied them.
    app.Scenes().LoadScene("b");
    EXPECT_EQ(pools.ParkedCount(coin), 0u);
    SceneObject& next = app.Scenes().ActiveScene().CreateObject("Warmup");
    auto& again = next.AddComponent<Kestrune::Pools::PoolWarmup>();
    again.pools = &pools;
    again.warm = {{&coin, 3}};
    again.Initialize();
    EXPECT_EQ(pools.ParkedCount(coin), 3u);
    EXPECT_EQ(pools.ActiveCount(), 0u);
}

TEST_F(PoolsTest, AsyncSceneLoadAlsoClearsThePool) {
    pools.Spawn(coin);
    app.Scenes().LoadSceneAsync("b");
    // The frame limit makes a load that does not finish fail the checks below instead of hanging
    // the test.
    for (int i = 0; i < 5 && app.Scenes().IsLoading(); ++i) app.RunFrame(0.016f);
    EXPECT_EQ(pools.ActiveCount(), 0u);
    EXPECT_EQ(pools.ParkedCount(coin), 0u);
}

// With a delay of 0.5 s, 20 frames of 0.02 s are too few and 30 are enough. The single parked
// object is the one handed out again, so o stays the right reference throughout.
TEST_F(PoolsTest, DelayDespawnReturnsAfterItsDelayUnlessReturnedFirst) {
    Engine::ObjectTemplate timed("Timed", [this](SceneObject& root) {
        auto& d = root.AddComponent<Kestrune::Pools::DelayDespawn>();
        d.pools = &pools;
        d.delay = 0.5f;
    });
    SceneObject& o = pools.Spawn(timed);
    for (int i = 0; i < 20; ++i) app.RunFrame(0.02f);  // 0.4 s
    EXPECT_FALSE(pools.Contains(o));
    for (int i = 0; i < 10; ++i) app.RunFrame(0.02f);
    EXPECT_TRUE(pools.Contains(o));

    // Returned by someone else early, then spawned again: the old wait died with it.
    pools.Spawn(timed);
    app.RunFrame(0.02f);
    pools.Despawn(o);
    pools.Spawn(timed);
    for (int i = 0; i < 20; ++i) app.RunFrame(0.02f);  // 0.4 s since the new spawn
    EXPECT_FALSE(pools.Contains(o));
    // Returning an object that is already parked logs an error, so a zero count also rules out a
    // second return.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// The callback is called directly, with no effect playing. It leaves the object out until the next
// frame runs.
TEST_F(PoolsTest, ParticleCallbackReturnsItsObjectTheFrameAfterTheEffectStopped) {
    Engine::ObjectTemplate burst("Burst", [this](SceneObject& root) {
        root.AddComponent<Kestrune::Pools::PooledParticleCallback>().pools = &pools;
    });
    SceneObject& o = pools.Spawn(burst);
    o.GetComponent<Kestrune::Pools::PooledParticleCallback>()->OnParticleSystemStopped();
    EXPECT_FALSE(pools.Contains(o));
    app.RunFrame(0.016f);
    EXPECT_TRUE(pools.Contains(o));
}

/*
 * Builds small scenes around a BaseLauncher and reads the shared g_log to see what was enabled and
 * initialised, and in what order. Each test instantiates a template whose builder fills in the
 * launcher's fields, then either runs frames or calls Initialize by hand. The log is compared
 * whole, so an extra or reordered hook call fails the test.
 */
#include "PoolFixture.h"
#include "framework/core/BaseLauncher.h"

using namespace PoolTest;
using Kestrune::Core::BaseLauncher;

namespace {
// The tags are captured by value because the builder runs later, at Instantiate. The child is
// inactive, so b turns up in init entries but not in enable ones.
Engine::ObjectTemplate Tagged(const std::string& name, const std::string& a, const std::string& b) {
    return Engine::ObjectTemplate(name, [a, b](Engine::SceneObject& root) {
        root.AddComponent<Recorder>().tag = a;
        auto& child = root.CreateChild("Hidden");
        child.SetActive(false);
        child.AddComponent<Recorder>().tag = b;
    });
}
}  // namespace

TEST_F(LauncherTest, LauncherEnablesAllContentBeforeInitialisingInTemplateOrder) {
    auto first = Tagged("First", "a", "a2");
    auto second = Tagged("Second", "b", "b2");
    Engine::ObjectTemplate scene("Launcher", [&](Engine::SceneObject& root) {
        auto& l = root.AddComponent<BaseLauncher>();
        l.pools = &pools;
        l.initOnStart = true;
        l.prefabs = {&first, &second};
    });
    Engine::Instantiate(scene);
    app.RunFrame(0.016f);
    // Components on inactive objects are initialised, but enable nothing.
    EXPECT_EQ(g_log, "a.enable b.enable a.init a2.init b.init b2.init ");
    EXPECT_TRUE(pools.Initialized());
    EXPECT_EQ(Named("First(Clone)"), 1u);
}

// initOnStart stays unset, so Initialize is called by hand. The coin is made and parked without an
// init entry: parking cleans up but does not initialise.
TEST_F(LauncherTest, LauncherWithoutPrefabsOnlyInitialisesThePools) {
    pools.poolDatas = {{&coin, 1}};
    Engine::ObjectTemplate scene("Launcher", [&](Engine::SceneObject& root) {
        auto& l = root.AddComponent<BaseLauncher>();
        l.pools = &pools;
    });
    auto& launcher = *Engine::Instantiate(scene).GetComponent<BaseLauncher>();
    launcher.Initialize();
    EXPECT_EQ(pools.ParkedCount(coin), 1u);
    EXPECT_EQ(g_log, "r.enable r.clean inner.clean r.disable ");
}

// One init comes from the launcher and one from the component's own start; the second frame adds
// no third.
TEST_F(LauncherTest, ContentThatAlsoInitialisesOnStartIsInitialisedTwice) {
    Engine::ObjectTemplate self("Self", [](Engine::SceneObject& root) {
        root.AddComponent<Recorder>().initOnStart = true;
    });
    Engine::ObjectTemplate scene("Launcher", [&](Engine::SceneObject& root) {
        auto& l = root.AddComponent<BaseLauncher>();
        l.pools = &pools;
        l.initOnStart = true;
        l.prefabs = {&self};
    });
    Engine::Instantiate(scene);
    app.RunFrame(0.016f);
    app.RunFrame(0.016f);
    EXPECT_EQ(g_log, "r.enable r.init r.init ");
}

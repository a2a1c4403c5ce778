// The authored map as a match gets it: loaded from the content folder, its navigation mesh
// baked from its own colliders, zones closed by doors until the match begins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/art/ArtGenerators.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/RenderAssets.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/registration/GameTypes.h"
#include "game/world/Door.h"
#include "game/world/Map.h"
#include "game/world/NavMeshBake.h"
#include "tests/support/GameContent.h"

using namespace Cragwatch;

namespace {
struct MapContent : ::testing::Test {
    // Declared before db because members are built in declaration order and db is constructed from
    // the registry.
    Engine::Content::TypeRegistry types;
    Engine::Content::ContentDatabase db{types};
    Engine::Application app;
    void SetUp() override {
        // The types are registered before the load, since db reads content through this registry.
        // The streamed errors.front() runs only if the assertion fails, so it is not called on an
        // empty list.
        Cragwatch::Testing::RegisterEveryLayer(types);
        auto errors = Testing::LoadGameContent(db);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    }
    Engine::NavMeshPathStatus Path(Engine::Vector3 from, Engine::Vector3 to) {
        Engine::NavMeshPath path;
        Engine::NavigationSystem::Instance().Mesh().CalculatePath(from, to, path);
        return path.status;
    }
};
}  // namespace

TEST_F(MapContent, DoorsCloseTheOptionalZonesUntilTheMatchBegins) {
    const Engine::ObjectTemplate* t = db.FindTemplate("map");
    ASSERT_NE(t, nullptr);
    Engine::SceneObject& o = Engine::Instantiate(*t);
    Map& map = *o.GetComponent<Map>();
    auto* chapter = db.Get<GameMode>("chapter01");  // Blue alone: both zones closed
    ASSERT_NE(chapter, nullptr);
    map.Setup(chapter->enemies);
    // One frame is enough for the bake: the next line requires it to have finished before the mesh
    // is queried.
    app.RunFrame(1.f / 60.f);
    ASSERT_TRUE(o.GetComponent<NavMeshBake>()->Baked());

    const Engine::Vector3 base{0, 0, 10}, green{-33, 0, -4}, orange{33, 0, 4};
    Engine::NavMeshHit hit;
    // Confirms that the start point itself lies on the mesh, so a Partial path below comes from
    // the far end and not from a bad start.
    ASSERT_TRUE(Engine::NavigationSystem::Instance().SamplePosition(base, hit, 1.f));
    EXPECT_EQ(Path(base, green), Engine::NavMeshPathStatus::Partial);
    EXPECT_EQ(Path(base, orange), Engine::NavMeshPathStatus::Partial);
    // Just the green doors hear that the match began, which lets the last check show that zones
    // open independently. An entry without a Door component is skipped.
    for (auto& d : map.doorsGreen)
        if (auto* door = d->GetComponent<Door>()) door->OnMatchBegan(true);
    // 90 frames of 1/60 s give the doors 1.5 seconds to open and the mesh to follow.
    for (int i = 0; i < 90; ++i) app.RunFrame(1.f / 60.f);
    EXPECT_EQ(Path(base, green), Engine::NavMeshPathStatus::Complete)
        << "the open door lets agents through";
    EXPECT_EQ(Path(base, orange), Engine::NavMeshPathStatus::Partial);
}

// AI runners appear anywhere within 10 units of the spawn area: all of that ground must be on
// the navigation mesh, or a runner is placed where its agent cannot stand.
TEST_F(MapContent, EveryPlaceARunnerMaySpawnIsOnTheNavigationMesh) {
    Engine::SceneObject& o = Engine::Instantiate(*db.FindTemplate("map"));
    Map& map = *o.GetComponent<Map>();
    map.Setup(db.Get<GameMode>("chapter01")->enemies);
    app.RunFrame(1.f / 60.f);
    ASSERT_TRUE(o.GetComponent<NavMeshBake>()->Baked());
    ASSERT_TRUE(map.spawnArea);
    const Engine::Vector3 centre = map.spawnArea->Position();
    int off = 0;
    // A half-unit grid over the square around the centre, 41 by 41 points, cut down to the circle
    // below.
    for (float x = -10.f; x <= 10.f; x += 0.5f)
        for (float z = -10.f; z <= 10.f; z += 0.5f) {
            // Compares squared lengths, so points exactly on the rim still count: (6, 8) gives 36
            // + 64 = 100 and is tested.
            if (x * x + z * z > 100.f) continue;
            const Engine::Vector3 at = centre + Engine::Vector3(x, 0.f, z);
            Engine::NavMeshHit hit;
            const bool on = Engine::NavigationSystem::Instance().SamplePosition(at, hit, 0.5f);
            if (!on) ++off;
            EXPECT_TRUE(on) << "off the mesh at " << at.x << ", " << at.z;
            // Stops after the sixth miss, so a badly broken mesh does not print hundreds of
            // failures.
            if (off > 5) return;
        }
}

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
    Engine::Content::TypeRegistry types;
    Engine::Content::ContentDatabase db{types};
    Engine::Application app;
    void SetUp() override {
        Kestrune::Content::RegisterFrameworkTypes(types);
        Engine::Authoring::RegisterEngineTypes(types);
        Engine::RegisterRenderTypes(types);
        RegisterGameTypes(types);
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
    app.RunFrame(1.f / 60.f);
    ASSERT_TRUE(o.GetComponent<NavMeshBake>()->Baked());

    const Engine::Vector3 base{0, 0, 10}, green{-33, 0, -4}, orange{33, 0, 4};
    Engine::NavMeshHit hit;
    ASSERT_TRUE(Engine::NavigationSystem::Instance().SamplePosition(base, hit, 1.f));
    EXPECT_EQ(Path(base, green), Engine::NavMeshPathStatus::Partial);
    EXPECT_EQ(Path(base, orange), Engine::NavMeshPathStatus::Partial);
    for (auto& d : map.doorsGreen)
        if (auto* door = d->GetComponent<Door>()) door->OnMatchBegan(true);
    for (int i = 0; i < 90; ++i) app.RunFrame(1.f / 60.f);
    EXPECT_EQ(Path(base, green), Engine::NavMeshPathStatus::Complete)
        << "the open door lets agents through";
    EXPECT_EQ(Path(base, orange), Engine::NavMeshPathStatus::Partial);
}

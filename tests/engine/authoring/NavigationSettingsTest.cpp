// Authored bake settings reach the navigation mesh, walkable layers included; an authored door
// of panels carves them.
#include "AuthoringFixture.h"
#include "engine/authoring/NavigationSettings.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationSystem.h"

using namespace Engine;
using namespace AuthoringTest;

// Loads JSON into a content database, instantiates a yard, bakes it through a NavigationSettings
// asset and then queries the single NavigationSystem that the bakes share. The first test bakes
// one scene twice under different settings, so each case checks the mesh its own bake has just
// left there. The second bakes once, then switches an obstacle off and runs a frame before each
// path query.
TEST_F(AuthoringFixture, BakeUsesTheAuthoredSettingsAndWalksOnlyOnTheNamedLayers) {
    auto problems =
        Load(db, {
                     {"physics.json", R"({"type": "PhysicsSettings", "id": "physics",
                             "layers": [{"index": 9, "name": "Ground"}]})"},
                     {"groundOnly.json", R"({"type": "NavigationSettings", "id": "groundOnly",
                                "agentRadius": 0.3, "walkableLayers": ["Ground"]})"},
                     {"everything.json", R"({"type": "NavigationSettings", "id": "everything"})"},
                     {"yard.json", R"({"type": "ObjectTemplate", "id": "yard", "children": [
            {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
            {"name": "Crate", "position": [5, 0.5, 5],
             "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]}]})"},
                 });
    ASSERT_TRUE(problems.empty()) << problems.front();
    Instantiate(*db.FindTemplate("yard"));
    NavigationSystem& nav = NavigationSystem::Instance();
    struct Case {
        const char* settings;
        bool crateTopWalkable;
        float agentRadius;
    };
    const Case cases[] = {{"groundOnly", false, 0.3f}, {"everything", true, 0.5f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(db.Get<Authoring::NavigationSettings>(c.settings)->BakeScene(S()))
            << c.settings;
        EXPECT_FLOAT_EQ(nav.Mesh().Settings().agentRadius, c.agentRadius) << c.settings;
        NavMeshHit hit;
        EXPECT_TRUE(nav.SamplePosition({-5, 0, -5}, hit, 0.5f)) << c.settings;
        // The crate is 1 high and centred at y = 0.5, so its top lies at y = 1, a full unit above
        // the floor. A reach of 0.3 cannot fall back to the floor, so a hit means the crate's own
        // top is walkable.
        EXPECT_EQ(nav.SamplePosition({5, 1, 5}, hit, 0.3f), c.crateTopWalkable) << c.settings;
    }
}

// The walls leave a gap from z = -1.5 to 1.5 (8.25 - 13.5 / 2 = 1.5) and run out to the floor's
// edge at 15, so there is no way round. The two panels, each 1.5 wide, fill the gap exactly.
TEST_F(AuthoringFixture, AnAuthoredDoorOfPanelsCarvesThemAndOpensTheWay) {
    auto problems =
        Load(db, {{"nav.json", R"({"type": "NavigationSettings", "id": "nav", "tileSize": 32})"},
                  {"yard.json", R"({"type": "ObjectTemplate", "id": "yard", "children": [
            {"name": "Floor", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
            {"name": "WallSouth", "position": [0, 1.5, -8.25],
             "components": [{"type": "BoxCollider", "size": [1, 3, 13.5]}]},
            {"name": "WallNorth", "position": [0, 1.5, 8.25],
             "components": [{"type": "BoxCollider", "size": [1, 3, 13.5]}]},
            {"name": "Door", "position": [0, 1.5, 0],
             "components": [{"type": "NavMeshObstacle", "carveColliders": true}],
             "children": [
               {"name": "Left", "position": [0, 0, -0.75],
                "components": [{"type": "BoxCollider", "size": [1, 3, 1.5]}]},
               {"name": "Right", "position": [0, 0, 0.75],
                "components": [{"type": "BoxCollider", "size": [1, 3, 1.5]}]}]}]})"}});
    ASSERT_TRUE(problems.empty()) << problems.front();
    SceneObject& yard = Instantiate(*db.FindTemplate("yard"));
    ASSERT_TRUE(db.Get<Authoring::NavigationSettings>("nav")->BakeScene(S()));
    NavigationSystem& nav = NavigationSystem::Instance();
    auto walk = [&] {
        app.RunFrame(0.02f);
        NavMeshPath path;
        // CalculatePath returns true for a blocked way too; only the status tells a partial path
        // from a complete one.
        EXPECT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
        return path.status;
    };
    EXPECT_EQ(walk(), NavMeshPathStatus::Partial);
    // Only the obstacle goes off. The panels keep their box colliders and BakeScene is not called
    // again, so the way opens through the obstacle alone.
    yard.Find("Door")->GetComponent<NavMeshObstacle>()->SetEnabled(false);
    EXPECT_EQ(walk(), NavMeshPathStatus::Complete);
}

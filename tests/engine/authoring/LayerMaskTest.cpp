// Layer masks authored as lists of layer names: they read, dump back by name, refuse names
// that no layer has, and the mask a component carries decides what its queries hit.
#include "AuthoringFixture.h"
#include "engine/content/JsonWriter.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {
// Stands for the game's ground and wall probes: a downward ray under its own mask.
struct GroundProbe : Component {
    // The defaults are opposites. With Nothing, a groundMask that was not read makes the ray miss;
    // with Everything, a wall mask that was wrongly cleared shows up.
    LayerMask groundMask = LayerMask::Nothing();
    LayerMask allWallMask = LayerMask::Everything();
    // These keys are the ones content uses to author the masks and the ones Dump writes.
    void Fields(FieldVisitor& f) override {
        f("groundMask", groundMask);
        f("allWallMask", allWallMask);
    }
    // Casts up to 100 units down from the owner and returns the object hit, or null if no layer in
    // groundMask is met.
    SceneObject* Below() const {
        RaycastHit hit;
        if (!Physics::Raycast(Owner().Position(), Vector3(0, -1, 0), &hit, 100.f, groundMask))
            return nullptr;
        return hit.object;
    }
};

// HighWall gives no index and receives a free one, so tests look it up by name. It falls below 8,
// which puts it ahead of Ground and Wall in lists ordered by layer.
const std::pair<std::string, std::string> kLayers{"physics.json",
                                                  R"({"type": "PhysicsSettings", "id": "physics",
        "layers": [{"index": 8, "name": "Ground"}, {"index": 9, "name": "Wall"},
                   {"name": "HighWall"}]})"};

// The database was built on this same registry, so a type added here, before any Load, is known to
// it.
struct LayerMaskFixture : AuthoringFixture {
    LayerMaskFixture() { types.Component<GroundProbe>(); }
};
}  // namespace

TEST_F(LayerMaskFixture, AMaskReadsFromNamesAndDecidesWhatARayHits) {
    // The probe stands at y 5, which puts the roof at 3 and the floor at 0, both straight below
    // it.
    Files files = {kLayers, {"probe.json", R"({"type": "ObjectTemplate", "id": "probe",
        "position": [0, 5, 0],
        "components": [{"type": "GroundProbe", "groundMask": ["Ground"],
                        "allWallMask": ["Wall", "HighWall"]}],
        "children": [
          {"name": "Roof", "layer": "Wall", "position": [0, -2, 0],
           "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]},
          {"name": "Floor", "layer": "Ground", "position": [0, -5, 0],
           "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]}]})"}};
    ASSERT_EQ(Load(db, files), std::vector<std::string>{});
    SceneObject& probe = Instantiate(*db.FindTemplate("probe"));
    auto* p = probe.GetComponent<GroundProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->groundMask, LayerMask::Of(8));
    EXPECT_EQ(p->allWallMask, LayerMask::Of(9) | LayerMask::Of(Layers::NameToLayer("HighWall")));
    // No frame has run since the colliders were created, so their positions must be handed to the
    // physics world before a ray can find them there.
    PhysicsWorld::Instance().SyncTransforms();
    // The roof is nearer, but only the ground is in the mask.
    EXPECT_EQ(p->Below(), probe.Find("Floor"));

    nlohmann::json dumped = Content::Dump(*p, nullptr);
    EXPECT_EQ(dumped["groundMask"], nlohmann::json::array({"Ground"}));
    EXPECT_EQ(dumped["allWallMask"], nlohmann::json::array({"HighWall", "Wall"}));  // layer order
}

TEST_F(LayerMaskFixture, AnUnknownLayerNameIsAContentError) {
    Files files = {kLayers, {"probe.json", R"({"type": "ObjectTemplate", "id": "probe",
        "components": [{"type": "GroundProbe", "groundMask": ["Ground", "Lava"]}]})"}};
    // Index 1 points at the second name. The list includes the layers from physics.json, so they
    // must be in the table before the mask is judged.
    EXPECT_EQ(Load(db, files),
              std::vector<std::string>{
                  "probe.json /components/0/groundMask/1: expected one of Default, Ragdoll, "
                  "HighWall, Ground, Wall, found the string \"Lava\""});
}

TEST_F(LayerMaskFixture, AnUnauthoredMaskKeepsItsDefault) {
    Files files = {kLayers, {"probe.json", R"({"type": "ObjectTemplate", "id": "probe",
        "components": [{"type": "GroundProbe"}]})"}};
    ASSERT_EQ(Load(db, files), std::vector<std::string>{});
    auto* p = Instantiate(*db.FindTemplate("probe")).GetComponent<GroundProbe>();
    // Leaving the field out must not be read as an empty list, which would clear the mask.
    EXPECT_EQ(p->allWallMask, LayerMask::Everything());
}

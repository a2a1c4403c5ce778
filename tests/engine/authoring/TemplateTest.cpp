// A runner authored entirely in content: its components carry the authored values, reach
// the physics world, the animator plays the authored controller, and every component and
// asset dumps to JSON that reads back to the same values.
#include "AuthoringFixture.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/NavigationSettings.h"
#include "engine/authoring/PhysicsSettings.h"
#include "engine/content/JsonReader.h"
#include "engine/content/JsonWriter.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {

// Loads one runner with its layers, navigation settings, clips and controller, then follows the
// authored values through live components, physics rays, animation, dumps and edits. The Authored
// fixture loads these files and instantiates the runner anew for each test. Reading and writing go
// through the same Fields declaration: the dump tests send values out and back in, and the edit
// test writes a few keys into components already at work. Many expected numbers below are worked
// out from this data, so a change here has to be followed there.
const Files kRunner = {
    {"physics.json", R"({"type": "PhysicsSettings", "id": "physics",
        "layers": [{"index": 8, "name": "Character"}, {"name": "Pickup"}],
        "ignoreCollisions": [{"a": "Character", "b": "Pickup"}]})"},
    {"navigation.json", R"({"type": "NavigationSettings", "id": "navigation",
        "agentRadius": 0.3, "cellSize": 0.15, "tileSize": 40, "walkableLayers": ["Character"]})"},
    {"wave.json", R"({"type": "AnimationClipAsset", "id": "wave", "length": 1,
        "curves": [{"bone": "Hips", "position": [{"time": 1, "value": [0, 1, 0]},
                                                 {"time": 0, "value": [0, 0, 0]}]}],
        "events": [{"normalizedTime": 0.9, "functionName": "Wave", "intParameter": 2,
                    "hasInt": true}]})"},
    {"splat.json", R"({"type": "AnimationClipAsset", "id": "splat", "frameRate": 10,
        "interpolation": "Linear",
        "curves": [{"bone": "Drop", "scale": [{"time": 0, "value": [1, 1, 1]},
                                              {"time": 1, "value": [3, 3, 3]}],
                    "rotation": [{"time": 0, "value": [0, 90, 0]}]}]})"},
    {"controller.json", R"({"type": "AnimatorControllerAsset", "id": "runnerController",
        "layers": [{"name": "Base", "defaultState": "wave",
                    "states": [{"name": "idle"}, {"name": "wave", "clip": "wave"}]},
                   {"name": "Arms", "defaultWeight": 0.5}]})"},
    {"runner.json",
     R"({"type": "ObjectTemplate", "id": "runner", "name": "Runner", "layer": "Character",
        "components": [
          {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8,
           "direction": "Z", "isTrigger": true},
          {"type": "Rigidbody", "mass": 70, "drag": 0.5, "angularDrag": 0.2,
           "useGravity": false, "isKinematic": true,
           "constraints": ["FreezeRotation", "FreezePositionY"]},
          {"type": "NavigationAgent", "speed": 5, "acceleration": 20, "angularSpeed": 720,
           "stoppingDistance": 0.5, "radius": 0.35, "height": 1.7, "updateRotation": false},
          {"type": "Animator", "speed": 2, "controller": "runnerController", "bones": "Rig"},
          {"type": "TwoBoneIKConstraint", "rootBone": "Hips", "midBone": "Spine",
           "tipBone": "Head", "target": "Goal", "weight": 3},
          {"type": "AudioSource", "volume": 0.5, "pitch": 1.25, "loop": true, "mute": true,
           "group": "Music"}],
        "children": [
          {"name": "Rig", "children": [{"name": "Hips", "children": [
            {"name": "Spine", "position": [0, 0.5, 0],
             "children": [{"name": "Head", "position": [0, 0.5, 0]}]}]}]},
          {"name": "Goal", "position": [0, 2, 0]},
          {"name": "Door", "position": [5, 0, 0], "layer": 2, "components": [
            {"type": "BoxCollider", "size": [1, 3, 2], "center": [0, 1.5, 0]},
            {"type": "NavMeshObstacle", "center": [0, 1.5, 0], "size": [1, 3, 2],
             "carving": false, "moveThreshold": 0.25}]},
          {"name": "Floor", "components": [
            {"type": "MeshCollider", "vertices": [[-1, 0, -1], [1, 0, -1], [0, 0, 1]],
             "indices": [0, 2, 1]}]},
          {"name": "Splat", "components": [{"type": "SampleAnim", "clip": "splat"}],
           "children": [{"name": "Drop"}]}]})"},
};

// Assets and templates from the database, object paths in the active scene.
struct SceneReferences : Content::ReferenceResolver {
    // Both members are references, so the database and the scene must outlive the resolver.
    const Content::ContentDatabase& db;
    Scene& scene;
    SceneReferences(const Content::ContentDatabase& d, Scene& s) : db(d), scene(s) {}
    DataAsset* FindAsset(std::string_view id) override { return db.FindAsset(id); }
    const ObjectTemplate* FindTemplate(std::string_view id) override { return db.FindTemplate(id); }
    // The slot picks what the field wants from the object found, such as the object itself or one
    // of its components. An object without it gives the same message as a path that leads nowhere;
    // an empty string means success.
    std::string ResolvePath(std::string_view path, const ObjectSlot& slot, Object*& out) override {
        SceneObject* o = scene.Find(path);
        out = o ? slot.pick(*o) : nullptr;
        return out ? "" : "nothing at " + std::string(path);
    }
};

// Visits an object before its children and appends to the list without clearing it. The pointers
// are borrowed; the objects keep their components.
void CollectComponents(SceneObject& o, std::vector<Component*>& out) {
    for (auto& c : o.Components()) out.push_back(c.get());
    for (auto& ch : o.Children()) CollectComponents(*ch, out);
}

}  // namespace

// Runs the shared set-up first, since loading needs its database, and then leaves the new instance
// in runner. If the load reports a problem, the fatal assertion ends SetUp and the test framework
// skips the test body, so no test sees a null runner.
struct Authored : AuthoringFixture {
    SceneObject* runner = nullptr;
    void SetUp() override {
        AuthoringFixture::SetUp();
        auto problems = Load(db, kRunner);
        ASSERT_TRUE(problems.empty()) << problems.front();
        runner = &Instantiate(*db.FindTemplate("runner"));
    }
};

TEST_F(Authored, InstanceComponentsCarryTheAuthoredValues) {
    auto* capsule = runner->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->Center(), Vector3(0, 0.9f, 0));
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.8f);
    // The axis is authored as a letter and kept as an index: X is 0, Y is 1, Z is 2.
    EXPECT_EQ(capsule->Direction(), 2);
    EXPECT_TRUE(capsule->IsTrigger());

    auto* body = runner->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), 70.f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 0.2f);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_TRUE(body->IsKinematic());
    // The authored list of names becomes one set of bits, so the order of the names is lost.
    EXPECT_EQ(body->Constraints(), uint32_t{FreezeRotation | FreezePositionY});

    auto* agent = runner->GetComponent<NavigationAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->Speed(), 5.f);
    EXPECT_FLOAT_EQ(agent->Acceleration(), 20.f);
    EXPECT_FLOAT_EQ(agent->AngularSpeed(), 720.f);
    EXPECT_FLOAT_EQ(agent->StoppingDistance(), 0.5f);
    EXPECT_FLOAT_EQ(agent->Radius(), 0.35f);
    EXPECT_FLOAT_EQ(agent->Height(), 1.7f);
    EXPECT_FALSE(agent->UpdateRotation());

    auto* obstacle = runner->Find("Door")->GetComponent<NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->Size(), Vector3(1, 3, 2));
    EXPECT_EQ(obstacle->Center(), Vector3(0, 1.5f, 0));
    EXPECT_FALSE(obstacle->Carving());
    EXPECT_FLOAT_EQ(obstacle->MoveThreshold(), 0.25f);

    auto* ik = runner->GetComponent<TwoBoneIKConstraint>();
    ASSERT_NE(ik, nullptr);
    EXPECT_EQ(ik->tipBone, "Head");
    EXPECT_EQ(ik->target.Get(), runner->Find("Goal"));
    EXPECT_FLOAT_EQ(ik->Weight(), 1.f);  // clamped like SetWeight

    auto* audio = runner->GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->volume, 0.5f);
    EXPECT_FLOAT_EQ(audio->pitch, 1.25f);
    EXPECT_TRUE(audio->loop);
    EXPECT_TRUE(audio->mute);
    EXPECT_EQ(audio->group, AudioGroup::Music);

    EXPECT_EQ(runner->Layer(), 8);
    EXPECT_EQ(runner->Find("Door")->Layer(), 2);
    // The runner's layer 8 is not handed down: a child that names no layer stays on 0.
    EXPECT_EQ(runner->Find("Goal")->Layer(), 0);
    EXPECT_EQ(Layers::NameToLayer("Character"), 8);
    // "Pickup" is authored without an index and is given one; this test pins it to 2.
    EXPECT_EQ(Layers::NameToLayer("Pickup"), 2);
    EXPECT_FALSE(Layers::Collide(8, 2));
    // Only the authored pair is switched off; characters still collide with each other.
    EXPECT_TRUE(Layers::Collide(8, 8));
    auto* nav = db.Get<Authoring::NavigationSettings>("navigation");
    ASSERT_NE(nav, nullptr);
    EXPECT_FLOAT_EQ(nav->build.agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(nav->build.cellSize, 0.15f);
    EXPECT_EQ(nav->build.tileSize, 40);
    // A setting left out of the JSON keeps its default. Comparing with a fresh
    // NavMeshBuildSettings keeps the test valid when that default changes.
    EXPECT_FLOAT_EQ(nav->build.agentHeight, NavMeshBuildSettings{}.agentHeight);
    EXPECT_EQ(nav->WalkableMask(), LayerMask::Of(8));
}

TEST_F(Authored, AuthoredShapesReachThePhysicsWorld) {
    PhysicsWorld& world = PhysicsWorld::Instance();
    RaycastHit hit;
    // The capsule lies along Z around (0, 0.9, 0) with half its 1.8 height each way.
    ASSERT_TRUE(world.Raycast({0, 0.9f, -5}, {0, 0, 1}, &hit, 10.f));
    EXPECT_EQ(hit.object, runner);
    // The near end is at z = -0.9, and 5 - 0.9 = 4.1. An upright capsule would be hit at its
    // radius, 5 - 0.3 = 4.7, so the number also proves the direction. The collider is a trigger,
    // and the ray reports it all the same.
    EXPECT_NEAR(hit.distance, 4.1f, 1e-3f);
    // The door's box is 2 deep around z = 0, its centre 1.5 up.
    EXPECT_FALSE(world.Raycast({5, 2.8f, -5}, {0, 0, 1}, &hit, 10.f, LayerMask::Of(8)));
    // With the centre raised by 1.5 the box spans y = 0 to 3, so a ray at 2.8 hits it. Without
    // that offset the box would end at 1.5 and the ray would pass over.
    ASSERT_TRUE(world.Raycast({5, 2.8f, -5}, {0, 0, 1}, &hit, 10.f, LayerMask::Of(2)));
    EXPECT_EQ(hit.object, runner->Find("Door"));
    // The front face is at z = -1, so the ray travels 5 - 1 = 4.
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    // The floor triangle, seen from above.
    ASSERT_TRUE(world.Raycast({0, 0.5f, -0.5f}, {0, -1, 0}, &hit, 1.f));
    // The ray starts at y = 0.5, just under the capsule, whose lowest point is 0.9 - 0.3 = 0.6.
    // From higher up it could meet the runner before the floor.
    EXPECT_EQ(hit.object, runner->Find("Floor"));
}

TEST_F(Authored, AnimatorPlaysTheAuthoredControllerAndSampleAnimPosesItsClip) {
    auto* animator = runner->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->Controller(), nullptr);
    // The addresses are equal: the animator uses the asset's own controller, not a copy.
    EXPECT_EQ(animator->Controller(),
              &db.Get<AnimatorControllerAsset>("runnerController")->Controller());
    ASSERT_EQ(animator->LayerCount(), 2);
    EXPECT_FLOAT_EQ(animator->LayerWeight(1), 0.5f);
    EXPECT_EQ(animator->CurrentStateName(0), "wave");
    // The layer "Arms" has no states, so it reports the empty state's name.
    EXPECT_EQ(animator->CurrentStateName(1), AnimatorController::EmptyState);
    app.RunFrame(0.25f);
    // Speed 2: half of the one-second clip, so the hips rose halfway.
    EXPECT_NEAR(animator->NormalizedTime(0), 0.5f, 1e-4f);
    // The clip lists its key at time 1 before the one at 0, so this height also shows that the
    // order of the keys does not matter.
    EXPECT_NEAR(runner->Find("Rig/Hips")->LocalPosition().y, 0.5f, 1e-4f);

    const AnimationClip& wave = db.Get<AnimationClipAsset>("wave")->Clip();
    // The clip asset gives no name of its own; it takes the asset's id.
    EXPECT_EQ(wave.name, "wave");
    ASSERT_EQ(wave.Events().size(), 1u);
    EXPECT_EQ(wave.Events()[0].functionName, "Wave");
    EXPECT_TRUE(wave.Events()[0].hasInt);
    EXPECT_EQ(wave.Events()[0].intParameter, 2);

    SceneObject* drop = runner->Find("Splat/Drop");
    EXPECT_NEAR(drop->LocalScale().x, 1.f, 1e-4f);  // frame 0 at start
    // The rotation has a single key, whose value holds for the whole clip.
    EXPECT_NEAR(drop->LocalEulerAngles().y, 90.f, 1e-3f);
    runner->Find("Splat")->GetComponent<SampleAnim>()->Sample(5);  // 0.5 s at 10 frames/s
    // The scale runs in a straight line from 1 to 3, so halfway it is 1 + 2 x 0.5 = 2.
    EXPECT_NEAR(drop->LocalScale().x, 2.f, 1e-4f);
}

TEST_F(Authored, DumpsOfComponentsAndAssetsReadBackToTheSameValues) {
    std::vector<Component*> components;
    CollectComponents(*runner, components);
    // Six components sit on the runner itself, two on the door and one each on the floor and the
    // splat. A component added to the template changes this count.
    ASSERT_EQ(components.size(), 10u);
    // Fresh components on an inactive object read each dump back through the setters.
    SceneObject& spare = S().CreateObject("Spare");
    spare.SetActive(false);
    // The dumps name objects by path, and those paths are looked up in the scene where the runner
    // still stands.
    SceneReferences refs(db, S());
    for (Component* c : components) {
        nlohmann::json dumped = Content::Dump(*c);
        auto fresh = types.CreateComponent(dumped["type"].get<std::string>());
        ASSERT_NE(fresh, nullptr) << dumped.dump();
        // The spare object takes ownership, which leaves fresh empty; from here on only the
        // returned reference may be used.
        Component& copy = spare.AddComponentInstance(std::move(fresh));
        Content::ContentErrors errors;
        // The "type" key has already done its work in choosing the component to create, so it is
        // named to the reader apart from the fields.
        Content::JsonReader reader(dumped, "dump.json", "", refs, errors, c->TypeName(), {"type"});
        copy.Fields(reader);
        reader.Finish();
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        // The copy's dump must match the first one key for key, so a value that a setter changed
        // or refused on the way in shows up here.
        EXPECT_EQ(Content::Dump(copy), dumped);
    }
    // Authored as rotation first, dumped as position first. JSON arrays compare in order, so this
    // fixes the order in which the dump writes the flags.
    EXPECT_EQ(Content::Dump(*runner->GetComponent<Rigidbody>())["constraints"],
              nlohmann::json::parse(R"(["FreezePositionY", "FreezeRotation"])"));

    // Assets: the dumps alone make a database whose assets dump the same.
    Files dumps;
    // All five assets are dumped, since the controller refers to the clip "wave" and the
    // navigation settings to a layer from the physics settings; the new database has nothing else
    // to find them in.
    for (const char* id : {"physics", "navigation", "wave", "splat", "runnerController"})
        dumps.emplace_back(std::string(id) + ".json", db.DumpAsset(id).dump());
    Content::ContentDatabase again(types);
    auto problems = Load(again, dumps);
    ASSERT_TRUE(problems.empty()) << problems.front();
    for (auto& [file, text] : dumps) {
        std::string id = nlohmann::json::parse(text)["id"];
        // Compared as parsed JSON and not as text, so spacing and the order of keys play no part.
        EXPECT_EQ(again.DumpAsset(id), nlohmann::json::parse(text)) << id;
    }
}

TEST_F(Authored, DumpedInstanceReadsBackAsTheSameTemplate) {
    // Lets the dump write a template as its id, which is how content files refer to one.
    auto ids = [this](const ObjectTemplate* t) { return db.TemplateId(t); };
    nlohmann::json dump = Content::DumpTree(*runner, ids);
    // The tree dump describes an object, not a content file, so the type and id are added here.
    // The id has to be new because "runner" is already taken in this database.
    dump["type"] = "ObjectTemplate";
    dump["id"] = "runnerCopy";
    // Loaded into the same database, where the controller and the clips that the dump names by id
    // can be found.
    auto problems = Load(db, {{"copy.json", dump.dump()}});
    ASSERT_TRUE(problems.empty()) << problems.front();
    SceneObject& copy = Instantiate(*db.FindTemplate("runnerCopy"));
    nlohmann::json again = Content::DumpTree(copy, ids);
    again["type"] = "ObjectTemplate";
    again["id"] = "runnerCopy";
    // The second dump gets the same type, id and name as the first, so that the comparison covers
    // just the tree itself.
    again["name"] = dump["name"];  // the copy's root is named after the copy
    EXPECT_EQ(again, dump);
    EXPECT_EQ(copy.Layer(), 8);
    // The first runner and its own "Goal" are still in the scene, so this shows that the reference
    // was bound inside the copy.
    EXPECT_EQ(copy.GetComponent<TwoBoneIKConstraint>()->target.Get(), copy.Find("Goal"));
    EXPECT_EQ(copy.GetComponent<Animator>()->CurrentStateName(0), "wave");
}

TEST_F(Authored, FieldsWrittenIntoLiveComponentsTakeEffectThroughTheirSetters) {
    // What the inspector does: write through the declaration into a running component.
    auto write = [this](Component& c, const char* json) {
        SceneReferences refs(db, S());
        Content::ContentErrors errors;
        const nlohmann::json values = nlohmann::json::parse(json);  // the reader keeps a pointer
        Content::JsonReader reader(values, "edit.json", "", refs, errors, c.TypeName());
        // Only the keys in the JSON are written and the other fields keep their values. The door's
        // box below gets a new size, yet its centre stays 1.5 up, or the ray at 2.8 would miss it.
        c.Fields(reader);
        reader.Finish();
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
    };
    SceneObject* door = runner->Find("Door");
    write(*door->GetComponent<BoxCollider>(), R"({"size": [1, 3, 6]})");
    RaycastHit hit;
    // No frame runs between the write and the ray, so the setter has already passed the new size
    // on to the physics world.
    ASSERT_TRUE(PhysicsWorld::Instance().Raycast({5, 2.8f, -5}, {0, 0, 1}, &hit, 10.f));
    EXPECT_NEAR(hit.distance, 2.f, 1e-3f);  // the box now reaches z = -3

    auto* agent = runner->GetComponent<NavigationAgent>();
    LogCapture log;
    // The refused speed does not stop the radius in the same edit. It also adds nothing to the
    // reader's errors, which would fail the test in write; the setter reports it through the log,
    // so the capture must already be running.
    write(*agent, R"({"speed": -3, "radius": 0.25})");
    EXPECT_FLOAT_EQ(agent->Speed(), 5.f);  // refused, as from code
    EXPECT_TRUE(log.Contains("NavigationAgent speed must be a non-negative number"));
    EXPECT_FLOAT_EQ(agent->Radius(), 0.25f);
}

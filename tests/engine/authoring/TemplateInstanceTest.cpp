// Templates placed inside scenes and other templates: each instance is its template's own
// tree (its inner references point into that instance), at the placing document's pose,
// with the placing document's overrides; broken placements are content errors.
#include "AuthoringFixture.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/physics/Collider.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {
// Builds doors and tunnels of doors through three routes, namely a loaded scene, Instantiate on a
// template and Instantiate on a live object, and checks which object each reference ends up
// pointing at. The door is the smallest template that can show this: its constraint targets its
// own child by path, and its panel has a size to override. The tunnel places that door twice,
// which adds one level of nesting. The error cases reuse the door in scenes with a single fault
// each and compare the whole problem list.
const std::pair<std::string, std::string> kDoor{
    "door.json", R"({"type": "ObjectTemplate", "id": "door", "name": "Door",
        "components": [{"type": "TwoBoneIKConstraint", "target": "Handle", "weight": 0.5}],
        "children": [
          {"name": "Panel", "components": [{"type": "BoxCollider", "size": [2, 3, 0.2]}]},
          {"name": "Handle", "position": [0.8, 1, 0]}]})"};

// Both instances come from one template, and only "Out" has a layer and an override, so "In" shows
// that neither leaks to its sibling.
const std::pair<std::string, std::string> kTunnel{
    "tunnel.json", R"({"type": "ObjectTemplate", "id": "tunnel", "name": "Tunnel",
        "children": [
          {"name": "In", "template": "door", "position": [-5, 0, 0]},
          {"name": "Out", "template": "door", "position": [5, 0, 0], "layer": 1,
           "overrides": [{"path": "Panel", "type": "BoxCollider", "size": [4, 3, 0.2]}]}]})"};
}  // namespace

TEST_F(AuthoringFixture, ASceneBuildsEachPlacedTemplateWithItsOwnOverrides) {
    // The first placement gives no name and is called "Door" after its template. The second is
    // renamed "Wide", so the scene path "Door/Handle" in its override can only mean the first
    // door's handle.
    Files files = {kDoor, kTunnel, {"map.json", R"({"type": "Scene", "id": "map", "objects": [
        {"template": "door", "position": [1, 0, 2]},
        {"name": "Wide", "template": "door",
         "overrides": [{"type": "TwoBoneIKConstraint", "weight": 1, "target": "Door/Handle"},
                       {"path": "Panel", "type": "BoxCollider", "size": [6, 3, 0.2]}],
         "children": [{"name": "Sign", "position": [0, 3, 0]}]},
        {"template": "tunnel", "position": [0, 0, 20]},
        {"name": "Probe", "components": [
          {"type": "TwoBoneIKConstraint", "target": "Tunnel/Out/Handle"}]}]})"}};
    ASSERT_EQ(Load(db, files), std::vector<std::string>{});
    db.RegisterScenes(app.Scenes());
    // The scene is loaded by its id, which RegisterScenes has to make known first; the objects are
    // looked up after a frame has run.
    app.Scenes().LoadScene("map");
    app.RunFrame(0.02f);

    SceneObject* door = S().Find("Door");
    SceneObject* wide = S().Find("Wide");
    ASSERT_TRUE(door && wide);
    EXPECT_EQ(door->Position(), Vector3(1, 0, 2));
    // Inside each instance, "Handle" is that instance's own handle.
    auto* ik = door->GetComponent<TwoBoneIKConstraint>();
    // The template wrote just "Handle", and several handles exist in the scene by now.
    EXPECT_EQ(ik->target.Get(), door->Find("Handle"));
    EXPECT_FLOAT_EQ(ik->Weight(), 0.5f);
    // Overrides change only their instance; their paths are the scene's.
    auto* wideIk = wide->GetComponent<TwoBoneIKConstraint>();
    EXPECT_FLOAT_EQ(wideIk->Weight(), 1.f);
    // The override's path starts at the scene, so the wide door aims at the other door's handle
    // and not at its own.
    EXPECT_EQ(wideIk->target.Get(), door->Find("Handle"));
    EXPECT_EQ(wide->Find("Panel")->GetComponent<BoxCollider>()->Size(), Vector3(6, 3, 0.2f));
    // The plain door still has the template's panel, so the override did not write into the
    // template.
    EXPECT_EQ(door->Find("Panel")->GetComponent<BoxCollider>()->Size(), Vector3(2, 3, 0.2f));
    EXPECT_NE(wide->Find("Sign"), nullptr);

    // Templates inside templates, and a scene path that reaches into them.
    SceneObject* out = S().Find("Tunnel/Out");
    ASSERT_NE(out, nullptr);
    // The tunnel stands at (0, 0, 20) and "Out" at (5, 0, 0) inside it, which add up to (5, 0,
    // 20).
    EXPECT_EQ(out->Position(), Vector3(5, 0, 20));
    EXPECT_EQ(out->Layer(), 1);
    EXPECT_EQ(S().Find("Tunnel/In")->Layer(), 0);
    EXPECT_EQ(out->Find("Panel")->GetComponent<BoxCollider>()->Size(), Vector3(4, 3, 0.2f));
    EXPECT_EQ(S().Find("Tunnel/In/Panel")->GetComponent<BoxCollider>()->Size(),
              Vector3(2, 3, 0.2f));
    EXPECT_EQ(S().Find("Probe")->GetComponent<TwoBoneIKConstraint>()->target.Get(),
              out->Find("Handle"));

    // Instantiating from code gives the same nested tree.
    SceneObject& copy = Instantiate(*db.FindTemplate("tunnel"));
    // The loaded scene already holds a tunnel with the same child names, yet the new copy's target
    // is its own handle.
    EXPECT_EQ(copy.Find("Out")->GetComponent<TwoBoneIKConstraint>()->target.Get(),
              copy.Find("Out/Handle"));
}

TEST_F(AuthoringFixture, BrokenPlacementsAreReportedWithTheirPath) {
    struct Case {
        const char* what;
        Files files;
        // The one problem the load must report, word for word. Its path counts from zero, so the
        // second object of the scene is /objects/1.
        std::string expected;
    };
    // The text goes between the array's brackets as it is, so one string may hold several objects
    // separated by commas, as the case with "Door/Knob" does.
    auto scene = [](const std::string& object) {
        return std::pair<std::string, std::string>{
            "s.json", R"({"type": "Scene", "id": "s", "objects": [)" + object + "]}"};
    };
    const Case cases[] = {
        {"unknown template",
         {scene(R"({"template": "gate"})")},
         "s.json /objects/0/template: no template with id \"gate\""},
        {"override of a missing object",
         {kDoor, scene(R"({"template": "door", "overrides": [{"path": "Knob",
                           "type": "BoxCollider"}]})")},
         "s.json /objects/0/overrides/0/path: no object at path \"Knob\" in template \"door\""},
        {"override of a component the object lacks",
         {kDoor, scene(R"({"template": "door", "overrides": [{"path": "Handle",
                           "type": "BoxCollider"}]})")},
         "s.json /objects/0/overrides/0/type: object at path \"Handle\" of template \"door\" has "
         "no BoxCollider component"},
        {"override with a bad value",
         {kDoor, scene(R"({"template": "door", "overrides": [{"path": "Panel",
                           "type": "BoxCollider", "size": "big"}]})")},
         "s.json /objects/0/overrides/0/size: expected an array of 3 numbers [x, y, z], found "
         "the string \"big\""},
        {"overrides without a template",
         {scene(R"({"name": "A", "overrides": []})")},
         "s.json /objects/0/overrides: overrides need a \"template\" to override"},
        {"a scene path into a missing instance child",
         {kDoor, scene(R"({"template": "door"}, {"name": "P", "components": [
                           {"type": "TwoBoneIKConstraint", "target": "Door/Knob"}]})")},
         "s.json /objects/1/components/0/target: no object at path \"Door/Knob\""},
        {"a template that contains itself",
         {{"a.json", R"({"type": "ObjectTemplate", "id": "a",
                         "children": [{"name": "B", "template": "b"}]})"},
          {"b.json", R"({"type": "ObjectTemplate", "id": "b",
                         "children": [{"name": "A", "template": "a"}]})"}},
         "b.json /children/0/template: template \"a\" contains itself through its instances"},
    };
    for (const Case& c : cases) {
        // The cases use the ids "s" and "door" again and again, so each one gets its own empty
        // database.
        Content::ContentDatabase fresh(types);
        // Comparing the whole list also rules out follow-up errors. The templates "a" and "b"
        // contain each other, yet the loop is reported once.
        EXPECT_EQ(Load(fresh, c.files), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST_F(AuthoringFixture, ALiveObjectCopiesWithItsCurrentValuesAndInnerReferences) {
    ASSERT_EQ(Load(db, {kDoor}), std::vector<std::string>{});
    SceneObject& door = Instantiate(*db.FindTemplate("door"), Vector3(3, 0, 1), Quaternion());
    door.Find("Panel")->GetComponent<BoxCollider>()->SetSize({5, 3, 0.2f});  // changed live
    // This overload copies the object as it stands, not the template it came from, so the panel is
    // 5 wide in the copy and not 2.
    SceneObject* copy = db.Instantiate(door);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), door.Name() + "(Clone)");
    EXPECT_EQ(copy->Position(), Vector3(3, 0, 1));
    EXPECT_EQ(copy->Find("Panel")->GetComponent<BoxCollider>()->Size(), Vector3(5, 3, 0.2f));
    auto* ik = copy->GetComponent<TwoBoneIKConstraint>();
    ASSERT_NE(ik, nullptr);
    // References inside the copied tree are moved over to the copy; the original's handle is still
    // alive and would be the wrong target.
    EXPECT_EQ(ik->target.Get(), copy->Find("Handle"));
    EXPECT_FLOAT_EQ(ik->Weight(), 0.5f);
    // Under a parent it keeps the original's local pose.
    SceneObject* child = db.Instantiate(*door.Find("Handle"), copy);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Parent(), copy);
    EXPECT_EQ(child->LocalPosition(), door.Find("Handle")->LocalPosition());
}

/*
 * Turns authored JSON into live objects and checks the result, then writes objects back to JSON
 * and checks that nothing changed on the way. The fixture fills one type registry, and the
 * database built on it takes pairs of file name and text, read from the content folder or written
 * inline. Tests then look assets up by id, instantiate templates, and run an Application where a
 * scene is needed. Types have to be registered before the first load. The dump tests compare two
 * JSON trees, one taken before and one after a second trip through a database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/authoring/EngineTypes.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonWriter.h"
#include "engine/core/Application.h"
#include "framework/collections/Collections.h"
#include "framework/core/BaseLauncher.h"
#include "framework/core/Pools.h"
#include "framework/events/Events.h"
#include "framework/registration/FrameworkTypes.h"
#include "framework/variables/Variables.h"

using Engine::Content::ContentDatabase;

namespace {
// The framework's sample set: the folders of content/ that hold framework and engine types
// only; the game's and the galleries' folders need the layers above.
std::vector<std::pair<std::string, std::string>> SampleFiles() {
    namespace fs = std::filesystem;
    // The iterator below throws when this folder is missing, so a wrong root fails the test
    // instead of passing as an empty set.
    const fs::path root = fs::path(CW_SOURCE_DIR) / "content";
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // The relative path serves twice: its first part picks the top folder ("scenes" for
        // scenes/x.json), and its generic form names the file with forward slashes on every
        // platform. A file lying directly in content/ has its own name as first part, so it is
        // skipped.
        fs::path rel = fs::relative(e.path(), root);
        static const std::set<std::string> frameworkFolders = {
            "assets", "templates", "scenes", "ads", "services", "progression"};
        if (!e.is_regular_file() || e.path().extension() != ".json" ||
            !frameworkFolders.count(rel.begin()->string()))
            continue;
        std::ifstream in(e.path());
        files.emplace_back(rel.generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Directory iteration has no specified order; sorting by path gives the same load order, and
    // the same first error, on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// The registry is declared before the database because the database is constructed from it, and
// members are destroyed in reverse order.
struct Content : ::testing::Test {
    Engine::Content::TypeRegistry types;
    ContentDatabase db{types};
    // The authored folder also holds UI (the ads' mock screens): the engine's types as well.
    void SetUp() override {
        // The database already exists at this point, built on an empty registry. That works
        // because loading starts only in the test bodies, after both calls.
        Kestrune::Content::RegisterFrameworkTypes(types);
        Engine::Authoring::RegisterEngineTypes(types);
    }
    // Each load error becomes a failure of its own but does not end the test, so a look-up that
    // may be null still needs an ASSERT before it is used.
    void Load(const std::vector<std::pair<std::string, std::string>>& files) {
        auto errors = db.LoadFiles(files);
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
    }
};
}  // namespace

TEST_F(Content, SampleContentLoadsAndItsSceneRuns) {
    // The message after ASSERT_TRUE is evaluated only on failure, so front() is not reached when
    // the list is empty.
    auto errors = db.LoadFiles(SampleFiles());
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    auto* spawn = db.Get<Kestrune::Collections::Vector3Collection>("spawnPoints");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->Count(), 3u);  // clearOnPlay false keeps the authored points
    auto* pools = db.Get<Kestrune::Pools::Pools>("pools");
    ASSERT_NE(pools, nullptr);
    ASSERT_EQ(pools->poolDatas.size(), 1u);
    // Compares addresses: the pool has to point at the template the database holds, not at an
    // equal copy.
    EXPECT_EQ(pools->poolDatas[0].prefab, db.FindTemplate("coin"));

    // As a local, the application is destroyed before the fixture's database, whose templates and
    // assets the scene uses.
    Engine::Application app;
    db.RegisterScenes(app.Scenes());
    app.Scenes().LoadScene("sample");
    app.RunFrame(0.016f);
    Engine::Scene& scene = app.Scenes().ActiveScene();
    // Look-up goes by the instance's name, which carries the (Clone) suffix, and not by the
    // template id "hud".
    Engine::SceneObject* hud = scene.Find("Hud(Clone)");
    ASSERT_NE(hud, nullptr);
    // The dispatcher's raise reached the listener's authored call on the banner; the reversed
    // listener of the false isMatchBegan showed the lobby.
    EXPECT_TRUE(hud->Find("Banner")->ActiveSelf());
    EXPECT_TRUE(hud->Find("Lobby")->ActiveSelf());
    // No frame runs between this call and the next check, so the listener has to hide the lobby
    // inside SetValue itself.
    db.Get<Kestrune::Variables::BooleanVariable>("isMatchBegan")->SetValue(true);
    EXPECT_FALSE(hud->Find("Lobby")->ActiveSelf());
    EXPECT_EQ(pools->ParkedCount(*db.FindTemplate("coin")), 3u);
    EXPECT_EQ(pools->Container()->Name(), "Pool");
}

// Two instances of one template share the event but not the listener. The authored path "Light"
// has to be resolved within each instance; if the target were shared, both listeners would switch
// the same child and the other lamp would stay dark.
TEST_F(Content, InstancesGetFreshComponentsWithTheirOwnPathTargets) {
    Load({{"ready.json", R"({"type": "Event", "id": "ready"})"},
          {"t.json", R"({"type": "ObjectTemplate", "id": "t", "name": "Lamp",
             "components": [{"type": "EventListener", "event": "ready", "id": "lamp",
               "response": {"calls": [{"target": "Light", "method": "SceneObject.SetActive",
                                      "forwardValue": false, "constant": "bool", "boolValue": true}]}}],
             "children": [{"name": "Light", "active": false, "position": [1, 2, 3]}]})"}});
    Engine::Application app;
    auto* t = db.FindTemplate("t");
    ASSERT_NE(t, nullptr);
    Engine::SceneObject& a = Engine::Instantiate(*t);
    Engine::SceneObject& b = Engine::Instantiate(*t);
    auto* la = a.GetComponent<Kestrune::Events::EventListener>();
    auto* lb = b.GetComponent<Kestrune::Events::EventListener>();
    ASSERT_TRUE(la && lb);
    EXPECT_NE(la, lb);
    EXPECT_EQ(la->id, "lamp");
    EXPECT_EQ(la->response.calls[0].target.Get(), a.Find("Light"));
    EXPECT_EQ(lb->response.calls[0].target.Get(), b.Find("Light"));
    EXPECT_EQ(a.Find("Light")->LocalPosition(), Engine::Vector3(1, 2, 3));
    // Light is authored inactive and the call passes the constant true, so an active Light can
    // only come from this raise. No frame has run, so both listeners must have subscribed by the
    // time Instantiate returned.
    db.Get<Kestrune::Events::Event>("ready")->Raise();
    EXPECT_TRUE(a.Find("Light")->ActiveSelf());
    EXPECT_TRUE(b.Find("Light")->ActiveSelf());
}

// Each asset names the other, so no file order could have every target ready in time. References
// have to be bound once both assets exist.
TEST_F(Content, ReferencesResolveAcrossFilesAndCycles) {
    Load({{"a.json", R"({"type": "Pools", "id": "a", "pools": "b"})"},
          {"b.json", R"({"type": "Pools", "id": "b", "pools": "a"})"}});
    auto* a = db.Get<Kestrune::Pools::Pools>("a");
    auto* b = db.Get<Kestrune::Pools::Pools>("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->pools, b);
    EXPECT_EQ(b->pools, a);
}

TEST_F(Content, DumpReadsBackToTheSameFields) {
    auto errors = db.LoadFiles(SampleFiles());
    ASSERT_TRUE(errors.empty());
    for (const char* id :
         {"score", "playerName", "gold", "spawnPoints", "pools", "ticker", "sceneReady"}) {
        nlohmann::json first = db.DumpAsset(id);
        ASSERT_FALSE(first.is_null()) << id;
        // A new registry and database per id keep the original assets from helping the copy. The
        // coin stub has no components, so the framework types are enough. For "pools" the dump
        // already brings that id, and the third file becomes an unrelated event instead of a
        // second asset with the same id.
        Engine::Content::TypeRegistry types2;
        Kestrune::Content::RegisterFrameworkTypes(types2);
        ContentDatabase again(types2);
        // The dump names the coin template and the pools asset; give them to the copy.
        auto more =
            again.LoadFiles({{"dump.json", first.dump()},
                             {"coin.json", R"({"type": "ObjectTemplate", "id": "coin"})"},
                             {"pools2.json", std::string(id) == "pools"
                                                 ? "{\"type\": \"Event\", \"id\": \"unused\"}"
                                                 : R"({"type": "Pools", "id": "pools"})"}});
        for (auto& e : more) ADD_FAILURE() << id << ": " << e.ToString();
        EXPECT_EQ(again.DumpAsset(id), first) << id;
    }
    // Comparing two dumps would not notice a field missing from both, so a few values are also
    // checked against literals.
    auto score = db.DumpAsset("score");
    EXPECT_EQ(score["type"], "IntegerVariable");
    EXPECT_EQ(score["isRaiseEvent"], true);
    EXPECT_EQ(score["initializeValue"], 0);
}

TEST_F(Content, DumpedInstanceReadsBackAsTheSameTemplate) {
    auto errors = db.LoadFiles(SampleFiles());
    ASSERT_TRUE(errors.empty());
    Engine::Application app;
    // Maps a template pointer back to its id, which lets the dump name templates in a form that
    // can be loaded again.
    auto ids = [this](const Engine::ObjectTemplate* t) { return db.TemplateId(t); };
    for (const char* id : {"hud", "coin"}) {
        Engine::SceneObject& first = Engine::Instantiate(*db.FindTemplate(id));
        nlohmann::json dump = Engine::Content::DumpTree(first, ids);
        // These keys turn the dumped tree into a loadable template. The new id, such as "hudCopy",
        // leaves the original "hud" in place in the same database, where the dump's references are
        // resolved.
        dump["type"] = "ObjectTemplate";
        dump["id"] = std::string(id) + "Copy";
        dump["name"] = first.Name();
        auto more = db.LoadFiles({{"copy.json", dump.dump()}});
        for (auto& e : more) ADD_FAILURE() << id << ": " << e.ToString();
        Engine::SceneObject& second =
            Engine::Instantiate(*db.FindTemplate(dump["id"].get<std::string>()));
        nlohmann::json again = Engine::Content::DumpTree(second, ids);
        again["type"] = "ObjectTemplate";
        again["id"] = dump["id"];
        again["name"] = first.Name();
        // The copy's root is named after the copy; everything else is identical.
        EXPECT_EQ(again, dump) << id;
    }
}

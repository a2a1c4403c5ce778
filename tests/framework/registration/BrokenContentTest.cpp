/*
 * Feeds faulty content to a ContentDatabase and checks the problems it returns, mostly word for
 * word. In-memory cases go through a helper that builds a new type registry and database on each
 * call, so ids and errors of one case cannot leak into the next. A second test builds a real
 * folder with links, a pipe and misnamed directories, and checks that loading reports them and
 * carries on. The last test checks that errors from several files are gathered in one load. A
 * problem is printed as the file name, the path inside its JSON and the message, so a change to
 * any message's wording has to be made here too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "framework/events/Events.h"
#include "framework/registration/FrameworkTypes.h"

namespace {
// A component that points at a listener on another object of its template.
struct Pointer : Engine::Component {
    // In JSON this is written as an object path such as "A". The object found there must also
    // carry an EventListener, which gives two different ways to fail: no such object, or no such
    // component on it.
    Engine::Ref<Kestrune::Events::EventListener> listener;
    // The string is the JSON key, so the cases below depend on it being exactly "listener".
    void Fields(Engine::FieldVisitor& f) override { f("listener", listener); }
};

using Files = std::vector<std::pair<std::string, std::string>>;

// Returns the problems in the order the database reports them, and an empty list when the files
// load without any. Nothing is sorted, so callers that compare whole lists also check that order.
std::vector<std::string> Problems(const Files& files) {
    Engine::Content::TypeRegistry types;
    Kestrune::Content::RegisterFrameworkTypes(types);
    // Registered on top of the framework types so that the cases can write "type": "Pointer". It
    // has to happen before the load, or those components would be reported as an unknown type.
    types.Component<Pointer>();
    Engine::Content::ContentDatabase db(types);
    std::vector<std::string> out;
    for (auto& e : db.LoadFiles(files)) out.push_back(e.ToString());
    return out;
}

// Files every case may refer to.
const std::pair<std::string, std::string> kPools{"pools.json",
                                                 R"({"type": "Pools", "id": "pools"})"};
// A valid file that serves as the first owner of the id "score" and as an asset of the wrong kind.
// A case has to list it among its files to use it: the case about scene paths leaves it out, and
// there "score" is reported as having no asset.
const std::pair<std::string, std::string> kScore{"score.json",
                                                 R"({"type": "IntegerVariable", "id": "score"})"};
}  // namespace

TEST(BrokenContent, EveryMistakeIsReportedWithFilePathAndExpectation) {
    // One row is one complete load. Related mistakes may share a row when their messages are meant
    // to appear together.
    struct Case {
        // Printed when the row fails, since the compared lists alone do not say which case they
        // belong to.
        const char* what;
        // All files of a row are loaded as one set, so a file may refer to one that comes later:
        // p.json names the template "t" before t.json is listed.
        Files files;
        // The full list of messages, not a selection. An extra follow-up error fails the row just
        // as a missing one does, so a syntax error must yield one message and a cycle through "a"
        // and "b" is reported at "a" alone.
        std::vector<std::string> expected;
    };
    // Paths count array entries from zero: /list/1 is the second vector. Limits are tested at
    // different layers: 1e999 overflows a double while parsing, 1e39 fits a double but not a
    // float, and a preSpawn of 2000000000 fits a 32-bit integer but exceeds the limit of 10000.
    // Names of 100000 characters are cut to 37 plus three dots, 40 in all. In that last row a.json
    // and b.json share the id "x" without a duplicate being reported, because a.json already
    // failed on its type.
    const Case cases[] = {
        {"malformed JSON",
         {{"a.json", "{\"type\": \"Event\",\n  \"id\": }"}},
         {"a.json /: malformed JSON at line 2, column 9: syntax error while parsing value - "
          "unexpected '}'; expected '[', '{', or a literal"}},
        {"number beyond a double",
         {{"a.json", R"({"type": "Event", "id": "x", "tick": 1e999})"}},
         {"a.json /: malformed JSON: number overflow parsing '1e999'"}},
        {"not an object", {{"a.json", "[1, 2]"}}, {"a.json /: expected an object, found an array"}},
        {"missing type",
         {{"a.json", R"({"id": "x"})"}},
         {"a.json /type: missing \"type\" (a data asset type, \"ObjectTemplate\" or \"Scene\")"}},
        {"unknown type",
         {{"a.json", R"({"type": "IntegerVar", "id": "x"})"}},
         {"a.json /type: unknown type \"IntegerVar\""}},
        {"missing id", {{"a.json", R"({"type": "Event"})"}}, {"a.json /id: missing \"id\""}},
        {"empty id",
         {{"a.json", R"({"type": "Event", "id": ""})"}},
         {"a.json /id: expected a non-empty string, found the string \"\""}},
        {"duplicate id",
         {kScore, {"again.json", R"({"type": "Event", "id": "score"})"}},
         {"again.json /id: duplicate id \"score\", first defined in score.json"}},
        {"unknown field",
         {{"a.json", R"({"type": "IntegerVariable", "id": "x", "initialValue": 1})"}},
         {"a.json /initialValue: unknown field \"initialValue\" for IntegerVariable"}},
        {"wrong value kinds",
         {{"a.json", R"({"type": "IntegerVariable", "id": "x", "initializeValue": "ten",
                         "isSavable": 1, "isRaiseEvent": null})"}},
         {"a.json /initializeValue: expected a whole number from -2147483648 to 2147483647, found "
          "the string \"ten\"",
          "a.json /isSavable: expected true or false, found the number 1",
          "a.json /isRaiseEvent: expected true or false, found null"}},
        {"number out of range",
         {{"a.json", R"({"type": "IntegerVariable", "id": "x", "initializeValue": 3000000000})"}},
         {"a.json /initializeValue: expected a whole number from -2147483648 to 2147483647, found "
          "the number 3000000000"}},
        {"fraction for an integer",
         {{"a.json", R"({"type": "IntegerVariable", "id": "x", "initializeValue": 2.5})"}},
         {"a.json /initializeValue: expected a whole number from -2147483648 to 2147483647, found "
          "the number 2.5"}},
        {"vector of the wrong size",
         {{"a.json", R"({"type": "Vector3Collection", "id": "x", "list": [[1, 2, 3], [1, 2]]})"}},
         {"a.json /list/1: expected an array of 3 numbers [x, y, z], found an array"}},
        {"missing referenced id",
         {{"a.json", R"({"type": "Event", "id": "x", "pools": "pool"})"}},
         {"a.json /pools: no asset with id \"pool\" (expected a Pools)"}},
        {"reference to the wrong kind",
         {kScore, {"a.json", R"({"type": "Event", "id": "x", "ticker": "score"})"}},
         {"a.json /ticker: asset \"score\" is an IntegerVariable, expected a Ticker"}},
        {"missing template",
         {{"a.json",
           R"({"type": "Pools", "id": "p", "poolDatas": [{"prefab": "coin", "preSpawn": 2, "count": 1}]})"}},
         {"a.json /poolDatas/0/prefab: no object template with id \"coin\"",
          "a.json /poolDatas/0/count: unknown field \"count\" for Pools.poolDatas[0]"}},
        {"unknown component type",
         {{"t.json",
           R"({"type": "ObjectTemplate", "id": "t", "components": [{"type": "Pools"}]})"}},
         {"t.json /components/0/type: unknown type \"Pools\""}},
        {"unknown object field",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "children": [{"nmae": "A"}]})"}},
         {"t.json /children/0/nmae: unknown field \"nmae\" for an object (expected name, active, "
          "layer, position, rotation, scale, components, children, template or overrides)"}},
        {"bad object path",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "children": [{"name": "Banner"}],
                        "components": [{"type": "EventListener", "response": {"calls": [
                          {"target": "Baner", "method": "SceneObject.SetActive"}]}}]})"}},
         {"t.json /components/0/response/calls/0/target: no object at path \"Baner\""}},
        {"path to an object without that component",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "children": [
                          {"name": "A", "components": [{"type": "EventListener"}]}, {"name": "B"}],
                        "components": [{"type": "Pointer", "listener": "A"},
                                       {"type": "Pointer", "listener": "B"}]})"}},
         {"t.json /components/1/listener: object at path \"B\" has no EventListener component"}},
        {"scene paths start at a root object",
         {{"s.json", R"({"type": "Scene", "id": "s", "objects": [
                          {"name": "Root", "components": [{"type": "EventListener", "event": "score"}]},
                          {"name": "Other", "components": [{"type": "Pointer", "listener": "Root"},
                                                          {"type": "Pointer", "listener": "Other/X"}]}]})"}},
         {"s.json /objects/0/components/0/event: no asset with id \"score\" (expected an Event)",
          "s.json /objects/1/components/1/listener: no object at path \"Other/X\""}},
        {"enumeration by an unknown name",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "components": [
                          {"type": "FloatConvertibleEventListener", "convertType": "Text"}]})"}},
         {"t.json /components/0/convertType: expected one of None, Integer, Float, Boolean, "
          "String, ShortDouble, found the string \"Text\""}},
        {"object paths outside templates",
         {{"a.json", R"({"type": "TransformVariable", "id": "x", "initializeValue": "Player"})"}},
         {"a.json /initializeValue: object paths can only be used inside object templates and "
          "scenes"}},
        {"scene field",
         {kPools, {"s.json", R"({"type": "Scene", "id": "s", "objects": [], "music": "x"})"}},
         {"s.json /music: unknown field \"music\" for a scene (expected objects)"}},
        {"a field given twice",
         {{"a.json", R"({"type": "IntegerVariable", "id": "x", "initializeValue": 1,
                         "initializeValue": 2})"}},
         {"a.json /initializeValue: the key \"initializeValue\" appears twice"}},
        {"type and id given twice",
         {{"a.json", R"({"type": "Event", "id": "x", "type": "Pools", "id": "y"})"}},
         {"a.json /type: the key \"type\" appears twice",
          "a.json /id: the key \"id\" appears twice"}},
        {"a key twice deep inside",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "children": [{"name": "A"},
                          {"name": "B", "components": [{"type": "DelayDespawn", "delay": 1,
                                                        "delay": 2}]}]})"}},
         {"t.json /children/1/components/0/delay: the key \"delay\" appears twice"}},
        {"huge names are cut in messages",
         {{"a.json", R"({"type": ")" + std::string(100000, 'T') + R"(", "id": "x"})"},
          {"b.json", R"({"type": "Event", "id": "x", ")" + std::string(100000, 'f') + R"(": 1})"},
          {"c.json",
           R"({"type": "Event", "id": "c", "ticker": ")" + std::string(100000, 'i') + R"("})"}},
         {"a.json /type: unknown type \"" + std::string(37, 'T') + "...\"",
          "b.json /" + std::string(37, 'f') + "...: unknown field \"" + std::string(37, 'f') +
              "...\" for Event",
          "c.json /ticker: no asset with id \"" + std::string(37, 'i') +
              "...\" (expected a Ticker)"}},
        {"a vector component beyond the float range",
         {{"a.json", R"({"type": "Vector3Collection", "id": "x", "list": [[1, 1e39, 3]]})"}},
         {"a.json /list/0: expected an array of 3 numbers [x, y, z] in float range, found the "
          "number 1e+39 at index 1"}},
        {"an object position beyond the float range",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t", "position": [0, 0, -1e39]})"}},
         {"t.json /position: expected an array of 3 numbers [x, y, z] in float range, found an "
          "array"}},
        {"a launcher without pools",
         {{"t.json", R"({"type": "ObjectTemplate", "id": "t",
                         "components": [{"type": "BaseLauncher", "initOnStart": true}]})"}},
         {"t.json /components/0/pools: a launcher needs \"pools\": the id of a Pools asset"}},
        {"a template that instantiates itself through its pools",
         {{"p.json",
           R"({"type": "Pools", "id": "p", "poolDatas": [{"prefab": "t", "preSpawn": 1}]})"},
          {"t.json", R"({"type": "ObjectTemplate", "id": "t", "components": [
                          {"type": "BaseLauncher", "initOnStart": true, "pools": "p"}]})"}},
         {"t.json /: template \"t\" instantiates itself when it runs: \"t\" -> \"t\""}},
        {"a cycle through two templates",
         {kPools,
          {"a.json", R"({"type": "ObjectTemplate", "id": "a", "components": [
                          {"type": "BaseLauncher", "pools": "pools", "prefabs": ["b"]}]})"},
          {"b.json", R"({"type": "ObjectTemplate", "id": "b", "components": [
                          {"type": "BaseLauncher", "pools": "pools", "prefabs": ["a"]}]})"}},
         {"a.json /: template \"a\" instantiates itself when it runs: \"a\" -> \"b\" -> \"a\""}},
        {"too many objects made ahead of time",
         {{"c.json", R"({"type": "ObjectTemplate", "id": "c"})"},
          {"p.json",
           R"({"type": "Pools", "id": "p", "poolDatas": [{"prefab": "c", "preSpawn": 2000000000}]})"}},
         {"p.json /poolDatas/0/preSpawn: expected a count from 0 to 10000, found 2000000000"}},
    };
    for (const Case& c : cases) {
        // Comparing the vectors checks number, order and text at once. EXPECT rather than ASSERT
        // lets the remaining rows run after a failure.
        EXPECT_EQ(Problems(c.files), c.expected) << c.what;
    }
}

// A content folder as a copy or an unpacked archive can leave it: every entry that cannot
// be read is listed, and the walk goes on past it.
TEST(BrokenContent, EveryUnreadableFileOfAFolderIsListed) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cw-content-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Taken only after mkdtemp has filled in the name, because the path copies the characters as
    // they are at this moment.
    const fs::path dir = pattern;
    fs::create_directories(dir / "assets");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the folder is loaded. The same holds for the next file.
    std::ofstream(dir / "assets/score.json") << R"({"type": "IntegerVariable", "id": "score"})";
    // This valid file is named to sort after all the bad entries beside it. A walk in name order
    // that stopped at the first problem would never reach it.
    std::ofstream(dir / "z.json") << R"({"type": "Event", "id": "late"})";
    // The link points at itself, so opening it fails with the system's error for too many symbolic
    // links.
    fs::create_symlink("loop.json", dir / "loop.json");
    // The target does not exist, so the entry is visible in the folder while its content cannot be
    // found.
    fs::create_symlink("gone", dir / "dangling.json");
    fs::create_symlink(".", dir / "assets/again");  // a folder loop, not followed
    // A directory whose name ends like a content file: it must be judged by its kind, not by its
    // extension.
    fs::create_directory(dir / "folder.json");
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // The loader therefore has to look at the kind of the entry before it opens it, or the test
    // would hang.
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0644), 0);

    Engine::Content::TypeRegistry types;
    Kestrune::Content::RegisterFrameworkTypes(types);
    Engine::Content::ContentDatabase db(types);
    std::vector<std::string> problems;
    for (auto& e : db.LoadDirectory(dir)) problems.push_back(e.ToString());
    // The order in which a directory is listed is not fixed by the file system, so the messages
    // are sorted before they are compared.
    std::sort(problems.begin(), problems.end());
    // Names are relative to the loaded folder, which keeps the random part of the temporary path
    // out of the expected text. The reasons after "cannot be read" are the operating system's own
    // error texts. The link assets/again has no entry, since skipping a folder loop is not a
    // problem.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "dangling.json /: cannot be read: No such file or directory",
                            "folder.json /: is a folder, not a content file",
                            "loop.json /: cannot be read: Too many levels of symbolic links",
                            "pipe.json /: is not a regular file",
                        }));
    EXPECT_NE(db.Get<Kestrune::Events::Event>("late"), nullptr);  // read past the problems
    // The two documents are score.json and z.json. Following assets/again would have met
    // score.json a second time.
    EXPECT_EQ(db.DocumentCount(), 2u);

    // Made after the first load, so that load had no empty folder to deal with.
    fs::create_directory(dir / "empty");
    // A separate database, so the documents already loaded cannot hide that this folder
    // contributes none.
    Engine::Content::ContentDatabase none(types);
    auto empty = none.LoadDirectory(dir / "empty");
    // This has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_NE(empty[0].message.find("holds no content files"), std::string::npos);
    // remove_all deletes symbolic links themselves without following them, so the loops inside the
    // folder do no harm here.
    fs::remove_all(dir);
}

TEST(BrokenContent, AllProblemsOfAllFilesAreCollected) {
    // The open brace gives one problem, the unknown type one, the score file none, and c.json two,
    // for its pools and its tick. The valid file sits between the faulty ones to show that it adds
    // nothing.
    auto problems = Problems({
        {"a.json", "{"},
        {"b.json", R"({"type": "Nope", "id": "b"})"},
        kScore,
        {"c.json", R"({"type": "Event", "id": "c", "pools": "missing", "tick": "yes"})"},
    });
    // Just the number is checked, 1 + 1 + 0 + 2, so this test does not depend on wording.
    EXPECT_EQ(problems.size(), 4u);
}

/*
 * Feeds small sets of JSON content files through loading and then through the match checks, and
 * compares the reported problems, both text and order, with the expected ones. Good() gives a
 * world without problems, and each case lays its own files over a fresh copy of it, so whatever is
 * reported comes from that case's changes. Problems() does the work: it registers the types, loads
 * the files into a database and runs CheckMatchContent only when loading raised no error. A
 * finding carries the file name, the JSON path and the reason.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "framework/registration/FrameworkTypes.h"
#include "game/match/ContentChecks.h"
#include "game/match/MatchTypes.h"
#include "game/progression/ProgressionTypes.h"
#include "game/world/WorldTypes.h"

namespace {
using Files = std::map<std::string, std::string>;

// A small world that passes: a map with a Blue and a Green box area, one Blue manhole and a
// one-point patrol route; two skins; five bot names; one chapter of three with Blue.
Files Good() {
    // The keys are file names and come back in the messages, so renaming one here means changing
    // the expected texts too. The ids tie the files together: c1 names goal and monster, skins
    // lists skinA and skinB. With playerCount 3 the chapter needs 2 bot names, and the board
    // offers five.
    return {
        {"map.json", R"({"type": "ObjectTemplate", "id": "map",
            "components": [{"type": "Map", "goalItemSpawnAreasBlue": ["A"],
                            "goalItemSpawnAreasGreen": ["G"], "purpleManholesBlue": ["M"],
                            "orangePath": "R"}],
            "children": [{"name": "A", "components": [{"type": "RectArea"}]},
                         {"name": "G", "components": [{"type": "RectArea"}]},
                         {"name": "M"},
                         {"name": "R", "components": [{"type": "OrangePath", "points": ["R/P"]}],
                          "children": [{"name": "P", "components": [{"type": "OrangePoint"}]}]}]})"},
        {"goal.json",
         R"({"type": "ObjectTemplate", "id": "goal", "components": [{"type": "Goal"}]})"},
        {"monster.json", R"({"type": "ObjectTemplate", "id": "monster"})"},
        {"skinA.json", R"({"type": "Skin", "id": "skinA"})"},
        {"skinB.json", R"({"type": "Skin", "id": "skinB"})"},
        {"skins.json", R"({"type": "SkinManager", "id": "skins", "skins": ["skinA", "skinB"]})"},
        {"name.json", R"({"type": "StringVariable", "id": "playerName"})"},
        {"board.json", R"({"type": "Leaderboard", "id": "board", "playerName": "playerName",
                           "botNames": "Ann, Bo, Cy, 小明, 李华"})"},
        {"c1.json", R"({"type": "GameMode", "id": "c1", "goal": "goal", "playerCount": 3,
                        "goalItemCount": 5, "enemies": [{"kind": "Blue", "prefab": "monster"}]})"},
    };
}

std::vector<std::string> Problems(const Files& files) {
    Engine::Content::TypeRegistry types;
    // Registration comes before loading because the files refer to these types by name in their
    // "type" fields, such as Skin or GameMode.
    Kestrune::Content::RegisterFrameworkTypes(types);
    Cragwatch::RegisterProgressionTypes(types);
    Cragwatch::RegisterWorldTypes(types);
    Cragwatch::RegisterMatchTypes(types);
    Engine::Content::ContentDatabase db(types);
    // The map hands over its entries sorted by file name, so the load order is the same on every
    // run, whatever order a case lists its changes in.
    std::vector<std::pair<std::string, std::string>> list(files.begin(), files.end());
    std::vector<std::string> out;
    for (auto& e : db.LoadFiles(list)) out.push_back("load: " + e.ToString());
    // A load error ends the run here with its "load: " mark, so a slip in the test's own JSON
    // can't pass for a finding of the checks.
    if (!out.empty()) return out;
    for (auto& e : Cragwatch::CheckMatchContent(db, list)) out.push_back(e.ToString());
    return out;
}
}  // namespace

TEST(BrokenWorldContent, MistakesThatWouldStopAMatchAreReportedWithFileAndField) {
    struct Case {
        const char* what;
        // Files that replace one of the good world or join it under a new name; empty leaves the
        // world as it is.
        Files changes;
        std::vector<std::string> expected;
    };
    // The counts in the messages follow from the data: "Ann,,Ann" holds one different name, while
    // 3 participants less the player need 2. In the Purple case Blue's area A still counts as open
    // although no Blue takes part, so the missing manhole is the sole complaint; M is listed for
    // Green, whose zone stays shut without a Green.
    const Case cases[] = {
        {"a sound world", {}, {}},
        {"a skin catalogue of only the worn skin",
         {{"skins.json", R"({"type": "SkinManager", "id": "skins", "skins": ["skinA"]})"}},
         {"skins.json /skins: expected at least 2 different skins (AI runners wear the skins "
          "besides "
          "the player's), found 1"}},
        {"too few bot names for the roster",
         {{"board.json", R"({"type": "Leaderboard", "id": "board", "botNames": "Ann,,Ann"})"}},
         {"board.json /botNames: chapter \"c1\" has 3 participants and needs 2 different bot "
          "names, found 1"}},
        {"a monster mix that opens no zone with box areas",
         {{"map.json", R"({"type": "ObjectTemplate", "id": "map",
             "components": [{"type": "Map", "goalItemSpawnAreasGreen": ["G"]}],
             "children": [{"name": "G", "components": [{"type": "RectArea"}]}]})"}},
         {"c1.json /enemies: its monsters open no zone of the map in map.json that has a box spawn "
          "area "
          "(goalItemSpawnAreas), so no box could appear"}},
        {"Green's areas count once Green takes part",
         {{"map.json", R"({"type": "ObjectTemplate", "id": "map",
             "components": [{"type": "Map", "goalItemSpawnAreasGreen": ["G"]}],
             "children": [{"name": "G", "components": [{"type": "RectArea"}]}]})"},
          {"c1.json", R"({"type": "GameMode", "id": "c1", "goal": "goal", "playerCount": 3,
              "enemies": [{"kind": "Green", "prefab": "monster"}]})"}},
         {}},
        {"an empty patrol route",
         {{"route.json", R"({"type": "ObjectTemplate", "id": "route",
             "children": [{"name": "R", "components": [{"type": "OrangePath", "points": []}]}]})"}},
         {"route.json /children/0/components/0/points: Orange's patrol route needs at least one "
          "point "
          "(an OrangePoint object)"}},
        {"a Purple with no manhole in an open zone",
         {{"c1.json", R"({"type": "GameMode", "id": "c1", "goal": "goal", "playerCount": 3,
              "enemies": [{"kind": "Purple", "prefab": "monster"}]})"},
          {"map.json", R"({"type": "ObjectTemplate", "id": "map",
             "components": [{"type": "Map", "goalItemSpawnAreasBlue": ["A"], "purpleManholesGreen": ["M"]}],
             "children": [{"name": "A", "components": [{"type": "RectArea"}]}, {"name": "M"}]})"}},
         {"c1.json /enemies: its Purple has no manhole in an open zone of the map in map.json"}},
        {"a chapter without goal or monster template",
         {{"c1.json", R"({"type": "GameMode", "id": "c1", "playerCount": 1,
              "enemies": [{"kind": "Blue"}]})"}},
         {"c1.json /goal: a chapter needs a goal template",
          "c1.json /enemies/0/prefab: a monster needs its template"}},
    };
    for (const Case& c : cases) {
        Files files = Good();
        // Indexing overwrites a file of the same name and adds an unknown one: a new c1.json
        // replaces the good chapter, while route.json stands beside the good map.
        for (auto& [name, text] : c.changes) files[name] = text;
        EXPECT_EQ(Problems(files), c.expected) << c.what;
    }
}

/*
 * Cross-checks loaded content between documents and gathers the problems into one list. The
 * documents are parsed again as JSON, because map shapes are read from the authored text, while
 * chapters, skin managers and leaderboards are fetched from the database by id and run their own
 * checks. A first pass collects chapters and map shapes; only then are chapters matched against
 * maps and leaderboards against chapters, so the order of the files does not decide what is found.
 * The directory overload reads the files and hands them to the other one.
 */
#include "game/match/ContentChecks.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/match/Leaderboard.h"
#include "game/progression/GameMode.h"
#include "game/progression/Skin.h"

namespace Cragwatch {

namespace {
using Engine::Content::ContentErrors;
using nlohmann::json;

struct Doc {
    std::string file;
    json root;
};

// What the checks need of a map, read from its authored document: how many box areas and
// manholes each zone has.
struct MapShape {
    std::string file;
    size_t areas[3] = {0, 0, 0};  // Blue, Green, Orange
    size_t manholes[3] = {0, 0, 0};
};

// A missing field, or one that is not an array, counts as 0, so a map that omits a zone's list is
// treated as having none there.
size_t Length(const json& component, const char* field) {
    auto it = component.find(field);
    return it != component.end() && it->is_array() ? it->size() : 0;
}

// Calls `visit(component, jsonPath)` for every component of an object tree.
void EachComponent(const json& node, const std::string& path,
                   const std::function<void(const json&, const std::string&)>& visit) {
    // Paths grow by index on the way down, as in /objects/0/children/2/components/1, so a problem
    // can point at the exact component.
    if (!node.is_object()) return;
    if (auto c = node.find("components"); c != node.end() && c->is_array())
        for (size_t i = 0; i < c->size(); ++i)
            visit((*c)[i], path + "/components/" + std::to_string(i));
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (size_t i = 0; i < ch->size(); ++i)
            EachComponent((*ch)[i], path + "/children/" + std::to_string(i), visit);
    if (auto objs = node.find("objects"); objs != node.end() && objs->is_array())
        for (size_t i = 0; i < objs->size(); ++i)
            EachComponent((*objs)[i], path + "/objects/" + std::to_string(i), visit);
}

std::string TypeOf(const json& j) {
    auto t = j.find("type");
    return t != j.end() && t->is_string() ? t->get<std::string>() : std::string();
}
}  // namespace

ContentErrors CheckMatchContent(const Engine::Content::ContentDatabase& db,
                                const std::vector<std::pair<std::string, std::string>>& files) {
    ContentErrors errors;
    std::vector<Doc> docs;
    for (auto& [file, text] : files) {
        // Exceptions are off: a text that does not parse comes back as a discarded value, fails
        // is_object and is left out here.
        json j = json::parse(text, nullptr, false);
        if (j.is_object()) docs.push_back({file, std::move(j)});
    }
    auto report = [&](const std::string& file, const std::vector<ContentProblem>& problems) {
        for (auto& p : problems) errors.push_back({file, p.path, p.message});
    };

    std::vector<std::pair<std::string, GameMode*>> chapters;
    std::vector<MapShape> maps;
    for (const Doc& d : docs) {
        const std::string type = TypeOf(d.root);
        const std::string id = d.root.value("id", std::string());
        if (type == "GameMode") {
            if (auto* m = db.Get<GameMode>(id)) chapters.emplace_back(d.file, m);
        } else if (type == "SkinManager") {
            std::vector<ContentProblem> p;
            if (auto* s = db.Get<SkinManager>(id)) s->Check(p);
            report(d.file, p);
        }
        if (type != "ObjectTemplate" && type != "Scene") continue;
        EachComponent(d.root, "", [&](const json& c, const std::string& path) {
            const std::string ct = TypeOf(c);
            if (ct == "Map") {
                MapShape shape;
                shape.file = d.file;
                // This order fixes the indices that the sums below rely on: 0 always counts, 1
                // needs Green, 2 needs Orange.
                const char* zones[] = {"Blue", "Green", "Orange"};
                for (int z = 0; z < 3; ++z) {
                    shape.areas[z] =
                        Length(c, (std::string("goalItemSpawnAreas") + zones[z]).c_str());
                    shape.manholes[z] =
                        Length(c, (std::string("purpleManholes") + zones[z]).c_str());
                }
                maps.push_back(shape);
            } else if (ct == "OrangePath" && Length(c, "points") == 0) {
                errors.push_back(
                    {d.file, path + "/points",
                     "Orange's patrol route needs at least one point (an OrangePoint object)"});
            }
        });
    }

    for (auto& [file, mode] : chapters) {
        std::vector<ContentProblem> p;
        mode->Check(p);
        report(file, p);
        const bool green = HasKind(mode->enemies, MonsterKind::Green);
        const bool orange = HasKind(mode->enemies, MonsterKind::Orange);
        for (const MapShape& map : maps) {
            // Blue's areas always count, the others only when their monster is in the chapter.
            // Areas of 0, 2 and 3 with Green but no Orange give 0 + 2 = 2, which passes; with
            // neither monster the sum is 0 and is reported.
            const size_t areas =
                map.areas[0] + (green ? map.areas[1] : 0) + (orange ? map.areas[2] : 0);
            if (areas == 0)
                errors.push_back({file, "/enemies",
                                  "its monsters open no zone of the map in " + map.file +
                                      " that has a box spawn area (goalItemSpawnAreas), so no box "
                                      "could appear"});
            const size_t manholes =
                map.manholes[0] + (green ? map.manholes[1] : 0) + (orange ? map.manholes[2] : 0);
            // The manhole sum matters only to a chapter that has a Purple.
            if (HasKind(mode->enemies, MonsterKind::Purple) && manholes == 0)
                errors.push_back(
                    {file, "/enemies",
                     "its Purple has no manhole in an open zone of the map in " + map.file});
        }
    }

    // Built after the first pass, because a leaderboard's name pool is measured against all the
    // chapters collected there.
    std::vector<GameMode*> modes;
    for (auto& c : chapters) modes.push_back(c.second);
    for (const Doc& d : docs) {
        if (TypeOf(d.root) != "Leaderboard") continue;
        std::vector<ContentProblem> p;
        if (auto* board = db.Get<Leaderboard>(d.root.value("id", std::string())))
            board->CheckChapters(modes, p);
        report(d.file, p);
    }
    return errors;
}

ContentErrors CheckMatchContent(const Engine::Content::ContentDatabase& db,
                                const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    // Failures to open or advance the iterator land in ec and end the loop instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        // generic_string writes forward slashes on every platform, so names in reports look the
        // same everywhere.
        files.emplace_back(std::filesystem::relative(it->path(), dir).generic_string(), text.str());
    }
    // Directory order is unspecified; sorting by name keeps the order of the reports repeatable.
    std::sort(files.begin(), files.end());
    return CheckMatchContent(db, files);
}

}  // namespace Cragwatch

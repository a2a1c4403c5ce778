/*
 * Loads JSON documents into data assets, object templates and scenes, and builds live objects from
 * them. LoadDirectory gathers texts for LoadFiles, which parses each one into a document with an
 * empty entry and then resolves them all together. Resolving checks fields on throwaway components
 * first; real objects are built later by stored recipes, which create the objects and then apply
 * the fields. The node trees point into the documents' JSON and the recipes capture the database,
 * so both must outlive whatever is built from them. Content problems are collected as errors, so
 * one bad file does not stop the others.
 */
#include "engine/content/ContentDatabase.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "engine/content/ContentNodes.h"
#include "engine/content/JsonWriter.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"

namespace Engine::Content {

using nlohmann::json;

namespace {
// Bounds both folder recursion and object nesting. The top level counts as 0, so level 64 is still
// accepted and level 65 is refused.
constexpr int MaxDepth = 64;
const char* const TemplateType = "ObjectTemplate";
const char* const SceneType = "Scene";
}  // namespace

// One parsed file. Component nodes keep pointers into root, so the JSON must not be changed or
// moved once its tree has been read.
struct ContentDatabase::Document {
    std::string file;
    json root;
    std::string type;
    std::string id;
    bool read = false;  // fields applied (a later LoadFiles call does not read it again)
};

// The prefab exists from parsing onwards, so references to it can be handed out early. Its recipe
// is set only when the template is resolved, and the presence of a recipe marks the entry as
// loaded.
struct ContentDatabase::TemplateEntry {
    Document* doc = nullptr;
    ObjectNode root;
    std::vector<const ObjectTemplate*> instantiates;  // at once when its components run
    std::unique_ptr<ObjectTemplate> prefab;
};

// The roots stay empty until the scene is resolved. Builders registered with the scene manager
// keep a pointer to the entry.
struct ContentDatabase::SceneEntry {
    Document* doc = nullptr;
    std::vector<ObjectNode> roots;
};

// Resolves asset and template ids; object paths are refused (data assets have no objects).
class ContentDatabase::AssetResolver : public ReferenceResolver {
public:
    explicit AssetResolver(const ContentDatabase& db) : db_(db) {}
    DataAsset* FindAsset(std::string_view id) override { return db_.FindAsset(id); }
    const ObjectTemplate* FindTemplate(std::string_view id) override {
        return db_.FindTemplate(id);
    }
    std::string ResolvePath(std::string_view, const ObjectSlot&, Object*&) override {
        return "object paths can only be used inside object templates and scenes";
    }

protected:
    const ContentDatabase& db_;
};

namespace {
// Empty parts and "." are dropped, so "/Rig//./Hand/" gives Rig and Hand, while ".." is kept as an
// ordinary name. The parts are views into the given path and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") parts.push_back(part);
        // Needed to end the loop: npos + 1 wraps to 0, so the line below would remove nothing and
        // the last part would be found forever.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

std::string Quoted(std::string_view s) {
    return "\"" + ShortName(s) + "\"";
}
}  // namespace

// Checks object paths against the authored tree before any object exists.
class ContentDatabase::ShadowResolver : public AssetResolver {
public:
    // A template passes exactly its one root, from which paths start. A scene passes all its
    // roots, and the first part of a path picks one of them.
    ShadowResolver(const ContentDatabase& db, std::vector<ObjectNode*> roots, bool templateRoot)
        : AssetResolver(db), roots_(std::move(roots)), templateRoot_(templateRoot) {}

    // Success is an empty string with out still null, since no real object exists yet. The
    // component being read is a throwaway, so the null reference is never used in play.
    std::string ResolvePath(std::string_view path, const ObjectSlot& slot, Object*& out) override {
        out = nullptr;
        auto parts = SplitPath(path);
        const ObjectNode* node = nullptr;
        size_t first = 0;
        if (templateRoot_) {
            node = roots_.front();
        } else {
            if (parts.empty()) return "an object path in a scene starts with a root object's name";
            for (ObjectNode* r : roots_)
                if (r->name == parts[0]) node = r;
            first = 1;
        }
        std::string rest;
        // Rejoins the cleaned parts with a slash after each, so "Rig//Hand" becomes "Rig/Hand/". A
        // template path without parts leaves this empty and the search starts and ends with the
        // root.
        for (size_t i = first; i < parts.size(); ++i) rest += std::string(parts[i]) + "/";
        if (node) node = FindInInstance(*node, rest);
        if (!node) return "no object at path " + Quoted(path);
        // A slot without a component test wants the object itself, so finding the node is enough.
        if (!slot.acceptsComponent) return {};
        for (auto& c : node->shadow)
            if (c && slot.acceptsComponent(c.get())) return {};
        // Components that an instance's template puts there.
        for (const ObjectNode* t = node->instanceRoot; t; t = t->instanceRoot)
            for (const ComponentNode& c : t->components)
                if (auto probe = db_.types_.CreateComponent(c.type);
                    probe && slot.acceptsComponent(probe.get()))
                    return {};
        return "object at path " + Quoted(path) + " has no " + std::string(slot.expected) +
               " component";
    }

private:
    std::vector<ObjectNode*> roots_;
    bool templateRoot_;
};

// Finds real objects while a template or scene is built.
class ContentDatabase::LiveResolver : public AssetResolver {
public:
    // Exactly one of root and scene is set: the root when building a template or a copy, the scene
    // when building a whole scene.
    LiveResolver(const ContentDatabase& db, SceneObject* root, Scene* scene)
        : AssetResolver(db), root_(root), scene_(scene) {}

    // Searches the built hierarchy, so all objects must exist before any field is read. An empty
    // path means the root itself when there is one; otherwise the cleaned path goes to the scene's
    // own lookup.
    std::string ResolvePath(std::string_view path, const ObjectSlot& slot, Object*& out) override {
        auto parts = SplitPath(path);
        std::string joined;
        for (auto p : parts) joined += (joined.empty() ? "" : "/") + std::string(p);
        SceneObject* o =
            root_ ? (joined.empty() ? root_ : root_->Find(joined)) : scene_->Find(joined);
        if (!o) return "no object at path " + Quoted(path);
        out = slot.pick(*o);
        if (!out)
            return "object at path " + Quoted(path) + " has no " + std::string(slot.expected) +
                   " component";
        return {};
    }

private:
    SceneObject* root_;
    Scene* scene_;
};

ContentDatabase::ContentDatabase(const TypeRegistry& types) : types_(types) {}
ContentDatabase::~ContentDatabase() = default;

namespace {
namespace fs = std::filesystem;

// Walks one folder without throwing: every entry that cannot be looked at, every folder that
// cannot be opened and every "*.json" that is not a readable regular file is a problem, and
// the walk goes on with the rest. Links to folders are not followed (a loop cannot recur).
void CollectFiles(const fs::path& root, const fs::path& dir, int depth,
                  std::vector<fs::path>& files, ContentErrors& errors) {
    // Lexical: a name that loops cannot be resolved, but it can still be named.
    auto name = [&](const fs::path& p) {
        // The relative form is empty when the two paths cannot be related, and then the full path
        // is used so that the message still names something.
        std::string r = p.lexically_relative(root).generic_string();
        return r.empty() ? p.generic_string() : r;
    };
    if (depth > MaxDepth) {
        errors.push_back(
            {name(dir), "",
             "folders are nested deeper than " + std::to_string(MaxDepth) + " levels"});
        return;
    }
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        errors.push_back({name(dir), "", "the folder cannot be read: " + ec.message()});
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            errors.push_back(
                {name(dir), "", "the folder cannot be read to its end: " + ec.message()});
            return;
        }
        const fs::path p = it->path();
        std::error_code lec, sec;
        // Looks at the entry itself and not at what it links to. A link to a folder is therefore
        // not a directory here, and the walk does not enter it.
        const fs::file_status link = it->symlink_status(lec);
        if (lec) {
            errors.push_back({name(p), "", "cannot be examined: " + lec.message()});
            continue;
        }
        const bool isJson = p.extension() == ".json";
        // A folder whose name ends in ".json" is not entered. It falls through to the checks
        // below, which report it as a folder.
        if (fs::is_directory(link) && !isJson) {
            CollectFiles(root, p, depth + 1, files, errors);
            continue;
        }
        if (!isJson) continue;
        // Follows the link this time, so a link to a regular JSON file is loaded like the file. A
        // dangling link is reported by the error code or by the regular file test.
        const fs::file_status target = fs::status(p, sec);  // through a link
        if (sec)
            errors.push_back({name(p), "", "cannot be read: " + sec.message()});
        else if (fs::is_directory(target))
            errors.push_back({name(p), "", "is a folder, not a content file"});
        else if (!fs::is_regular_file(target))
            errors.push_back({name(p), "", "is not a regular file"});
        else
            files.push_back(p);
    }
}
}  // namespace

// Files that cannot be read are reported and left out, while the readable ones are still loaded.
// The result holds the folder and reading problems first, then those from LoadFiles.
ContentErrors ContentDatabase::LoadDirectory(const std::filesystem::path& dir) {
    ContentErrors errors;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        errors.push_back({dir.string(), "", "is not a content folder"});
        return errors;
    }
    std::vector<std::filesystem::path> paths;
    CollectFiles(dir, dir, 0, paths, errors);
    // Directory iteration has no fixed order. Sorting makes the load order repeatable, and with it
    // which of two files with the same id counts as the first.
    std::sort(paths.begin(), paths.end());
    // Said only when nothing else went wrong, since an unreadable folder already explains why no
    // files were found.
    if (paths.empty() && errors.empty())
        errors.push_back({dir.string(), "", "holds no content files (*.json)"});
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& p : paths) {
        std::string name = p.lexically_relative(dir).generic_string();
        // Only regular files get here, so opening cannot wait on a pipe.
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            errors.push_back(
                {name, "",
                 "cannot be read: " + std::error_code(errno, std::generic_category()).message()});
            continue;
        }
        std::ostringstream text;
        // Inserting an empty file sets the fail bit on text, not on in. The file goes on as an
        // empty string and the parser reports it.
        text << in.rdbuf();
        if (in.bad())
            errors.push_back({name, "", "cannot be read"});
        else
            files.emplace_back(name, text.str());
    }
    ContentErrors more = LoadFiles(files);
    errors.insert(errors.end(), more.begin(), more.end());
    return errors;
}

ContentErrors ContentDatabase::LoadFiles(
    const std::vector<std::pair<std::string, std::string>>& files) {
    ContentErrors errors;
    // All files are parsed before any is resolved, so a file may refer to an id that a later one
    // defines.
    for (auto& [name, text] : files) Parse(name, text, errors);
    Resolve(errors);
    // One file's problems together, files in the order given, each file's in reading order.
    std::vector<std::string> order;
    for (auto& f : files) order.push_back(f.first);
    // A file outside this call, such as one loaded earlier, gets the position past the end and
    // sorts last. The stable sort keeps the order in which each file's problems were found.
    auto rank = [&](const std::string& file) {
        return std::find(order.begin(), order.end(), file) - order.begin();
    };
    std::stable_sort(
        errors.begin(), errors.end(),
        [&](const ContentError& a, const ContentError& b) { return rank(a.file) < rank(b.file); });
    return errors;
}

namespace {
std::string ParseProblem(const json::parse_error& e, const std::string& text) {
    // Line and column from the byte offset; the library's own text follows its prefix.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string what = e.what();
    // The library's prefix ends with the first colon and space after "column". Without that word
    // both searches give npos and the whole text is kept.
    size_t cut = what.find(": ", what.find("column"));
    std::string detail = cut == std::string::npos ? what : what.substr(cut + 2);
    return "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": " + detail;
}
}  // namespace

// A refused file adds its errors and nothing else: the id, the document and the entry are stored
// only after all the checks have passed.
void ContentDatabase::Parse(const std::string& file, const std::string& text,
                            ContentErrors& errors) {
    auto d = std::make_unique<Document>();
    d->file = file;
    // The parser keeps the last of two equal keys without a word; a designer who wrote a
    // field (or "type", or "id") twice is told where.
    struct Level {
        bool object;
        std::set<std::string, std::less<>> keys;
        std::string key;
        // Starts below zero because element() counts up before the first item is used, which makes
        // that item 0.
        long index = -1;
    };
    // The stack of objects and arrays open at this point of the text, outermost first.
    std::vector<Level> levels;
    ContentErrors duplicates;
    // Joins the current key or index of each open level, so a repeated "speed" in the second
    // component is reported at /components/1/speed.
    auto pathHere = [&] {
        std::string path;
        for (const Level& l : levels)
            path += "/" + (l.object ? ShortName(l.key) : std::to_string(l.index));
        return path;
    };
    // Called for a plain value and before a nested container is pushed, so the count belongs to
    // the enclosing array. Members of an object are tracked by key instead.
    auto element = [&] {
        if (!levels.empty() && !levels.back().object) ++levels.back().index;
    };
    json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                element();
                levels.push_back({event == json::parse_event_t::object_start, {}, {}, -1});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!levels.empty()) levels.pop_back();
                break;
            case json::parse_event_t::key: {
                // Keys occur only inside an object, so there is always a level here.
                Level& l = levels.back();
                l.key = parsed.get<std::string>();
                if (!l.keys.insert(l.key).second)
                    duplicates.push_back(
                        {file, pathHere(), "the key " + Quoted(l.key) + " appears twice"});
                break;
            }
            case json::parse_event_t::value:
                element();
                break;
        }
        // Returning true keeps the parsed value; false would drop it from the result.
        return true;
    };
    // parse_error derives from json::exception, so its handler must come first or the position
    // would be lost.
    try {
        d->root = json::parse(text, watch);
    } catch (const json::parse_error& e) {
        errors.push_back({file, "", ParseProblem(e, text)});
        return;
    } catch (const json::exception& e) {
        // Numbers too large for a double are reported without a position.
        std::string what = e.what();
        size_t cut = what.find("] ");
        errors.push_back(
            {file, "",
             "malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2))});
        return;
    }
    // Which of the two values was meant cannot be known, so the file is refused even though it
    // parsed.
    if (!duplicates.empty()) {
        errors.insert(errors.end(), duplicates.begin(), duplicates.end());
        return;
    }
    if (!d->root.is_object()) {
        errors.push_back({file, "", "expected an object, found " + Describe(d->root)});
        return;
    }
    auto type = d->root.find("type");
    if (type == d->root.end()) {
        errors.push_back({file, "/type",
                          "missing \"type\" (a data asset type, \"ObjectTemplate\" or \"Scene\")"});
        return;
    }
    if (!type->is_string()) {
        errors.push_back({file, "/type", "expected a type name, found " + Describe(*type)});
        return;
    }
    d->type = type->get<std::string>();
    bool isTemplate = d->type == TemplateType, isScene = d->type == SceneType;
    if (!isTemplate && !isScene && !types_.HasAsset(d->type)) {
        errors.push_back({file, "/type", "unknown type " + Quoted(d->type)});
        return;
    }
    auto id = d->root.find("id");
    if (id == d->root.end()) {
        errors.push_back({file, "/id", "missing \"id\""});
        return;
    }
    if (!id->is_string() || id->get<std::string>().empty()) {
        errors.push_back({file, "/id", "expected a non-empty string, found " + Describe(*id)});
        return;
    }
    d->id = id->get<std::string>();
    // Assets, templates and scenes share one set of ids, kept across calls. A template therefore
    // cannot reuse the id of a scene, even one from an earlier load.
    if (auto seen = idFiles_.find(d->id); seen != idFiles_.end()) {
        errors.push_back(
            {file, "/id", "duplicate id " + Quoted(d->id) + ", first defined in " + seen->second});
        return;
    }
    idFiles_.emplace(d->id, file);
    // Taken before the move and still valid after it, because moving the unique_ptr leaves the
    // document where it is.
    Document& doc = *d;
    documents_.push_back(std::move(d));

    // Each entry is created without its content so that the resolve step can find any id, whatever
    // the order of the files. That is also what lets two assets refer to each other.
    if (isTemplate) {
        auto t = std::make_unique<TemplateEntry>();
        t->doc = &doc;
        t->prefab = std::make_unique<ObjectTemplate>();
        templates_.emplace(doc.id, std::move(t));
    } else if (isScene) {
        auto s = std::make_unique<SceneEntry>();
        s->doc = &doc;
        scenes_.emplace(doc.id, std::move(s));
    } else {
        auto a = types_.CreateAsset(doc.type);
        a->SetAssetName(doc.id);
        assets_.emplace(doc.id, std::move(a));
    }
}

namespace {
// Reads the structure of one object (not its component fields).
bool ReadNode(const json& j, const std::string& file, const std::string& path, bool templateRoot,
              int depth, const TypeRegistry& types, const TemplateLookup& find, ObjectNode& out,
              ContentErrors& errors) {
    if (!j.is_object()) {
        errors.push_back({file, path, "expected an object, found " + Describe(j)});
        return false;
    }
    if (depth > MaxDepth) {
        errors.push_back(
            {file, path, "objects nest deeper than " + std::to_string(MaxDepth) + " levels"});
        return false;
    }
    // Reading goes on after most problems, so one load reports as many as possible; this only
    // remembers that there was one.
    bool ok = true;
    // Gives null both for an absent key and for one of the wrong kind, so the default in out stays
    // in either case. Only the wrong kind is reported and makes the node fail.
    auto want = [&](const char* key, auto check, const char* what) -> const json* {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!check(*it)) {
            errors.push_back({file, path + "/" + ShortName(key),
                              std::string("expected ") + what + ", found " + Describe(*it)});
            ok = false;
            return nullptr;
        }
        return &*it;
    };
    // The float rule of every field: a component beyond the float range is refused.
    auto isVec3 = [](const json& v) {
        return v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const json& x) {
                   // The comparison is made in double: 1e39 is a valid double but exceeds the
                   // largest float, so it is refused before vec() narrows it.
                   return x.is_number() &&
                          std::fabs(x.get<double>()) <= std::numeric_limits<float>::max();
               });
    };
    for (auto item = j.begin(); item != j.end(); ++item) {
        const std::string& key = item.key();
        static const char* const known[] = {"name",     "active",   "layer",      "position",
                                            "rotation", "scale",    "components", "children",
                                            "template", "overrides"};
        bool isKnown = std::find_if(std::begin(known), std::end(known),
                                    [&](const char* k) { return key == k; }) != std::end(known);
        // A template's root object is the document itself, so it also carries the document's type
        // and id. Nested objects and scene roots may not have them.
        if (templateRoot && (key == "type" || key == "id")) isKnown = true;
        if (!isKnown) {
            errors.push_back({file, path + "/" + ShortName(key),
                              "unknown field " + Quoted(key) +
                                  " for an object (expected name, active, layer, position, "
                                  "rotation, scale, components, children, template or "
                                  "overrides)"});
            ok = false;
        }
    }
    if (auto* n = want(
            "name", [](const json& v) { return v.is_string(); }, "a string"))
        out.name = n->get<std::string>();
    if (auto* a = want(
            "active", [](const json& v) { return v.is_boolean(); }, "true or false"))
        out.active = a->get<bool>();
    if (auto l = j.find("layer"); l != j.end()) {
        int32_t index = -1;
        if (l->is_string()) {
            index = types.FindLayer(l->get<std::string>());
            if (index < 0)
                errors.push_back(
                    {file, path + "/layer", "unknown layer " + Quoted(l->get<std::string>())});
        } else if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() < 32) {
            index = l->get<int32_t>();
        } else {
            errors.push_back(
                {file, path + "/layer",
                 "expected a layer name or a whole number from 0 to 31, found " + Describe(*l)});
        }
        if (index >= 0) {
            out.layer = index;
            // Tells an authored layer 0 from no layer at all. BuildObject relies on it to leave a
            // placed template's own layer alone.
            out.layerSet = true;
        } else
            ok = false;
    }
    auto vec = [](const json& v) {
        return Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    };
    const char* vec3 = "an array of 3 numbers [x, y, z] in float range";
    if (auto* p = want("position", isVec3, vec3)) out.position = vec(*p);
    if (auto* r = want("rotation", isVec3, vec3)) out.rotation = vec(*r);
    if (auto* s = want("scale", isVec3, vec3)) out.scale = vec(*s);
    if (auto* cs = want(
            "components", [](const json& v) { return v.is_array(); }, "an array")) {
        for (size_t i = 0; i < cs->size(); ++i) {
            const json& c = (*cs)[i];
            std::string cpath = path + "/components/" + std::to_string(i);
            if (!c.is_object()) {
                errors.push_back({file, cpath, "expected an object, found " + Describe(c)});
                ok = false;
                continue;
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                errors.push_back({file, cpath + "/type",
                                  type == c.end()
                                      ? "missing \"type\""
                                      : "expected a type name, found " + Describe(*type)});
                ok = false;
                continue;
            }
            // The node keeps the address of the component's JSON, so that JSON must outlive the
            // node. Field values are not read here; CheckFields and ApplyFields read them through
            // this pointer.
            ComponentNode node{type->get<std::string>(), &c, cpath, true, {}};
            if (!types.HasComponent(node.type)) {
                errors.push_back({file, cpath + "/type", "unknown type " + Quoted(node.type)});
                ok = false;
                continue;
            }
            // Read here because the field readers are told to pass over "enabled", along with
            // "type".
            if (auto e = c.find("enabled"); e != c.end()) {
                if (e->is_boolean())
                    node.enabled = e->get<bool>();
                else {
                    errors.push_back({file, cpath + "/enabled",
                                      "expected true or false, found " + Describe(*e)});
                    ok = false;
                }
            }
            out.components.push_back(std::move(node));
        }
    }
    if (auto* ch = want(
            "children", [](const json& v) { return v.is_array(); }, "an array")) {
        // Sized once before the recursion, so each child is filled in place and keeps its address.
        // A child that fails still holds its position.
        out.children.resize(ch->size());
        for (size_t i = 0; i < ch->size(); ++i)
            ok &= ReadNode((*ch)[i], file, path + "/children/" + std::to_string(i), false,
                           depth + 1, types, find, out.children[i], errors);
    }
    out.path = path;
    // Runs last, when the node's own components and children have been read. The &= does not
    // short-circuit, so this call happens even after a failure.
    ok &= ReadInstance(j, file, path, types, find, out, errors);
    return ok;
}

// Keeps shadow and components in step by index; a type that cannot be created leaves a null at its
// place. The whole tree needs its shadows before checking starts, since a path may lead to an
// object further on.
void MakeShadows(ObjectNode& n, const TypeRegistry& types) {
    n.shadow.clear();
    for (auto& c : n.components) n.shadow.push_back(types.CreateComponent(c.type));
    for (auto& ch : n.children) MakeShadows(ch, types);
}

void Report(const CheckContext& c, const std::string& file, const std::string& path,
            ContentErrors& errors) {
    // A problem without a field is placed at the object checked. With path /components/0 and field
    // "speed" it is placed at /components/0/speed.
    for (auto& p : c.problems)
        errors.push_back({file, p.field.empty() ? path : path + "/" + p.field, p.message});
}

// Reads every component's fields into its throwaway instance and runs the type checks;
// `instantiates` gathers the templates those components create as soon as they run.
void CheckFields(ObjectNode& n, const std::string& file, ReferenceResolver& resolver,
                 const TypeRegistry& types, ContentErrors& errors,
                 std::vector<const ObjectTemplate*>& instantiates) {
    CheckOverrides(n, file, types, resolver, errors);
    for (size_t i = 0; i < n.components.size(); ++i) {
        if (!n.shadow[i]) continue;
        // The count before reading shows whether this component added errors, whatever earlier
        // ones did.
        const size_t before = errors.size();
        JsonReader r(*n.components[i].fields, file, n.components[i].path, resolver, errors,
                     n.components[i].type, {"type", "enabled"});
        n.shadow[i]->Fields(r);
        r.Finish();
        if (errors.size() != before) continue;  // checks see only well-formed fields
        CheckContext c;
        types.RunChecks(*n.shadow[i], c);
        Report(c, file, n.components[i].path, errors);
        instantiates.insert(instantiates.end(), c.instantiates.begin(), c.instantiates.end());
    }
    for (auto& ch : n.children) CheckFields(ch, file, resolver, types, errors, instantiates);
}

// Frees the throwaway components once checking is over; building needs only the descriptions.
void DropShadows(ObjectNode& n) {
    n.shadow.clear();
    for (auto& ch : n.children) DropShadows(ch);
}

using Made = std::vector<std::pair<Component*, const ComponentNode*>>;

// Creates objects and components without applying their authored fields. Each component is
// recorded in made with its node, and ApplyFields fills it once the whole tree exists, because a
// path may point to an object built later. The recorded node addresses require the tree to stay in
// place until then.
void BuildObject(SceneObject& o, const ObjectNode& n, bool pose, const TypeRegistry& types,
                 Made& made) {
    BuildInstance(o, n);
    // A placed template keeps the layer it was built with unless this node names one; any other
    // object takes the node's layer, default or not.
    if (!n.instanceOf || n.layerSet) o.SetLayer(n.layer);
    if (pose) {
        o.SetLocalPosition(n.position);
        o.SetLocalEulerAngles(n.rotation);
        o.SetLocalScale(n.scale);
    }
    for (const ComponentNode& c : n.components) {
        auto comp = types.CreateComponent(c.type);
        if (!comp) continue;
        // Done before the component is attached, so the object receives it already disabled.
        if (!c.enabled) comp->SetEnabled(false);
        made.emplace_back(&o.AddComponentInstance(std::move(comp)), &c);
    }
    for (const ObjectNode& ch : n.children) {
        SceneObject& child = o.CreateChild(ch.name);
        child.SetActive(ch.active);
        BuildObject(child, ch, true, types, made);
    }
    // Comes last, when the placed template's content and the node's own components and children
    // are all there.
    CollectOverrides(o, n, made);
}

// Reads the same JSON as the check did, this time into live components. A problem is logged and
// does not stop the remaining components.
void ApplyFields(const Made& made, const std::string& file, ReferenceResolver& resolver) {
    ContentErrors errors;
    for (auto& [comp, node] : made) {
        JsonReader r(*node->fields, file, node->path, resolver, errors, node->type,
                     {"type", "enabled"});
        comp->Fields(r);
    }
    // Checked at load time; anything here means the content changed under a running game.
    for (auto& e : errors) Log::Error(e.ToString());
}
}  // namespace

// Runs after each load over everything known, passing over what earlier calls finished. Assets
// come first, then templates, then scenes, because each stage may refer to the ones before it.
void ContentDatabase::Resolve(ContentErrors& errors) {
    // Data assets first: every asset and template already exists, so references (cycles
    // included) resolve in one pass.
    AssetResolver assets(*this);
    for (auto& d : documents_) {
        auto it = assets_.find(d->id);
        if (d->read || it == assets_.end()) continue;
        // Marked before reading, so an asset whose fields have errors is not read again by a later
        // call.
        d->read = true;
        JsonReader r(d->root, d->file, "", assets, errors, d->type, {"type", "id"});
        const size_t before = errors.size();
        it->second->Fields(r);
        r.Finish();
        // PhysicsSettings registers its layers in this hook. Finishing all assets before the
        // object trees lets those trees use the new layer names.
        it->second->OnAfterDeserialize();
        if (errors.size() != before) continue;
        CheckContext c;
        types_.RunChecks(*it->second, c);
        Report(c, d->file, "", errors);
    }
    // Gives the prefab with its node tree, or two nulls for an unknown id. The tree may still be
    // unread when it is asked for, since templates are read one after another.
    TemplateLookup find = [this](std::string_view id) {
        auto it = templates_.find(id);
        return it == templates_.end() ? std::pair<const ObjectTemplate*, ObjectNode*>{}
                                      : std::pair<const ObjectTemplate*, ObjectNode*>{
                                            it->second->prefab.get(), &it->second->root};
    };
    // Every template's tree first, so instances can look into the templates they place.
    std::vector<TemplateEntry*> fresh;
    std::vector<std::pair<std::string, ObjectNode*>> trees;
    for (auto& [id, t] : templates_) {
        if (t->prefab->GetRecipe()) continue;  // loaded by an earlier call
        Document& d = *t->doc;
        // A template whose structure fails gets no recipe and is left out of the checks below.
        if (!ReadNode(d.root, d.file, "", true, 0, types_, find, t->root, errors)) continue;
        if (t->root.name.empty()) t->root.name = d.id;
        fresh.push_back(t.get());
        trees.emplace_back(d.file, &t->root);
    }
    // Finds templates placed inside each other in a circle, which needs all the trees read.
    // Circles made by components that instantiate templates are found separately at the end.
    CheckInstanceCycles(
        trees,
        [this](const ObjectNode* root) {
            for (auto& [id, t] : templates_)
                if (&t->root == root) return t->doc->file;
            return std::string();
        },
        errors);
    for (TemplateEntry* t : fresh) {
        Document& d = *t->doc;
        // The shadows must exist while paths are checked, because the resolver looks through them
        // for a fitting component.
        MakeShadows(t->root, types_);
        ShadowResolver check(*this, {&t->root}, true);
        CheckFields(t->root, d.file, check, types_, errors, t->instantiates);
        DropShadows(t->root);
        t->prefab->SetName(t->root.name);
        t->prefab->SetActive(t->root.active);
        // These point into the entry and its document, which are both heap objects held by the
        // database, so they stay valid as more content is added.
        const ObjectNode* root = &t->root;
        const std::string* file = &d.file;
        // The recipe runs for each new instance. It builds the whole tree first and only then
        // applies fields, with paths starting at the instance's own root.
        t->prefab->SetRecipe([this, root, file](SceneObject& o) {
            Made made;
            BuildObject(o, *root, true, types_, made);
            LiveResolver live(*this, &o, nullptr);
            ApplyFields(made, *file, live);
        });
    }
    for (auto& [id, s] : scenes_) {
        Document& d = *s->doc;
        // Roots filled by an earlier call mark the scene as read.
        if (!s->roots.empty()) continue;
        bool ok = true;
        for (auto& [key, value] : d.root.items()) {
            if (key == "type" || key == "id" || key == "objects") continue;
            errors.push_back({d.file, "/" + ShortName(key),
                              "unknown field " + Quoted(key) + " for a scene (expected objects)"});
            ok = false;
        }
        auto objects = d.root.find("objects");
        if (objects != d.root.end() && !objects->is_array()) {
            errors.push_back(
                {d.file, "/objects", "expected an array, found " + Describe(*objects)});
            continue;
        }
        if (objects != d.root.end()) {
            // Sized before reading so that the pointers to the roots taken below stay valid.
            s->roots.resize(objects->size());
            for (size_t i = 0; i < objects->size(); ++i)
                ok &= ReadNode((*objects)[i], d.file, "/objects/" + std::to_string(i), false, 0,
                               types_, find, s->roots[i], errors);
        }
        if (!ok) continue;
        std::vector<ObjectNode*> roots;
        // All roots get their shadows before any is checked, because a path in one root may lead
        // into another.
        for (auto& r : s->roots) {
            MakeShadows(r, types_);
            roots.push_back(&r);
        }
        ShadowResolver check(*this, roots, false);
        std::vector<const ObjectTemplate*> instantiates;  // a scene is never instantiated
        for (auto& r : s->roots) CheckFields(r, d.file, check, types_, errors, instantiates);
        for (auto& r : s->roots) DropShadows(r);
    }
    CheckInstantiationCycles(errors);
}

// A template whose components instantiate, as soon as they run, a template that leads back
// to it would instantiate itself until the stack ends: refused here, once per cycle.
void ContentDatabase::CheckInstantiationCycles(ContentErrors& errors) {
    // Maps prefabs back to their entries, including those of earlier calls, so a circle that spans
    // two loads is found as well.
    std::map<const ObjectTemplate*, TemplateEntry*> byPrefab;
    for (auto& [id, t] : templates_) byPrefab[t->prefab.get()] = t.get();
    // A template not yet visited has no entry here, and reading it through operator[] gives 0.
    std::map<const TemplateEntry*, int> state;  // 1 on the current path, 2 done
    std::vector<const TemplateEntry*> path;
    std::function<void(const TemplateEntry*)> visit = [&](const TemplateEntry* t) {
        state[t] = 1;
        path.push_back(t);
        for (const ObjectTemplate* next : t->instantiates) {
            auto it = byPrefab.find(next);
            if (it == byPrefab.end()) continue;
            const TemplateEntry* n = it->second;
            // Meeting a template that is still on the path closes a circle. If A leads to B, B to
            // C and C back to B, the path is A, B, C and the chain reads B -> C -> B; A only leads
            // into the circle and is not named.
            if (state[n] == 1) {
                std::string chain;
                auto from = std::find(path.begin(), path.end(), n);
                for (auto p = from; p != path.end(); ++p) chain += Quoted((*p)->doc->id) + " -> ";
                chain += Quoted(n->doc->id);
                errors.push_back({n->doc->file, "",
                                  "template " + Quoted(n->doc->id) +
                                      " instantiates itself when it runs: " + chain});
            } else if (state[n] == 0) {
                visit(n);
            }
        }
        path.pop_back();
        // A finished template is not visited again, so a circle already reported is not found a
        // second time from another start.
        state[t] = 2;
    };
    for (auto& [id, t] : templates_)
        if (state[t.get()] == 0) visit(t.get());
}

DataAsset* ContentDatabase::FindAsset(std::string_view id) const {
    auto it = assets_.find(id);
    return it == assets_.end() ? nullptr : it->second.get();
}

// An unknown id gives null. A known one gives its prefab even before the recipe is set, which lets
// assets refer to templates during the first stage of Resolve.
const ObjectTemplate* ContentDatabase::FindTemplate(std::string_view id) const {
    auto it = templates_.find(id);
    return it == templates_.end() ? nullptr : it->second->prefab.get();
}

// Searches by address, so the cost grows with the number of templates. One that the database does
// not hold is given by its object name, and null gives an empty string.
std::string ContentDatabase::TemplateId(const ObjectTemplate* t) const {
    for (auto& [id, e] : templates_)
        if (e->prefab.get() == t) return id;
    return t ? t->Name() : std::string();
}

std::vector<std::string> ContentDatabase::SceneIds() const {
    std::vector<std::string> out;
    for (auto& [id, s] : scenes_) out.push_back(id);
    return out;
}

// Builds nothing by itself: each scene's builder is stored under its id and runs when called. The
// database must therefore outlive its use by the scene manager.
void ContentDatabase::RegisterScenes(SceneManager& scenes) const {
    for (auto& [id, s] : scenes_) {
        const SceneEntry* entry = s.get();
        scenes.Register(id, [this, entry](Scene& scene) {
            // Shared by all the roots, so fields are applied only when the last root is built and
            // paths can cross from one root to another.
            Made made;
            for (const ObjectNode& n : entry->roots) {
                SceneObject& o = scene.CreateObject(n.name);
                o.SetActive(n.active);
                BuildObject(o, n, true, types_, made);
            }
            LiveResolver live(*this, nullptr, &scene);
            ApplyFields(made, entry->doc->file, live);
        });
    }
}

// Copies by writing the original out as JSON and reading it back as a template root, so the copy
// goes through the same building steps as authored content. The tree must live until ApplyFields
// returns, since the nodes point into it.
SceneObject* ContentDatabase::Instantiate(const SceneObject& original, SceneObject* parent) const {
    const json tree = DumpTree(original, [this](const ObjectTemplate* t) { return TemplateId(t); });
    const std::string file = "copy of \"" + original.Name() + "\"";
    ContentErrors errors;
    ObjectNode node;
    TemplateLookup find = [this](std::string_view id) {
        auto it = templates_.find(id);
        return it == templates_.end() ? std::pair<const ObjectTemplate*, ObjectNode*>{}
                                      : std::pair<const ObjectTemplate*, ObjectNode*>{
                                            it->second->prefab.get(), &it->second->root};
    };
    // Parts it cannot read (an unregistered component) are reported and left out.
    ReadNode(tree, file, "", true, 0, types_, find, node, errors);
    for (auto& e : errors) Log::Error(e.ToString());
    if (!tree.is_object()) return nullptr;
    const std::string name = original.Name() + "(Clone)";
    SceneObject& o = parent ? parent->CreateChild(name)
                            : SceneManager::Instance().ActiveScene().CreateObject(name);
    // Building and field reading both lie between this call and EndConstruction, so construction
    // does not end before the components have their fields.
    Lifecycle::BeginConstruction(o, original.ActiveSelf());
    Made made;
    BuildObject(o, node, true, types_, made);
    // BuildObject has set the local pose, which is what a copy under a given parent keeps. Without
    // a parent the world pose is used: an original at local (1, 0, 0) under an unrotated, unscaled
    // parent at (10, 0, 0) is copied to (11, 0, 0). The scale stays the local one.
    if (!parent) {
        o.SetPosition(original.Position());
        o.SetRotation(original.Rotation());
    }
    // Rooted at the copy, so paths inside the tree lead to the copied objects and not to the
    // originals.
    LiveResolver live(*this, &o, nullptr);
    ApplyFields(made, file, live);
    Lifecycle::EndConstruction(o);
    return &o;
}

// An unknown id gives a JSON null. The id is added here because Dump receives only the asset and
// not the name it is stored under.
nlohmann::json ContentDatabase::DumpAsset(std::string_view id) const {
    DataAsset* a = FindAsset(id);
    if (!a) return nullptr;
    json j = Dump(*a, [this](const ObjectTemplate* t) { return TemplateId(t); });
    j["id"] = std::string(id);
    return j;
}

}  // namespace Engine::Content

/*
 * Turns the ids and object paths in authored fields into assets, templates and objects; an empty
 * returned string means success, anything else is the error message. Ids go straight to the
 * database, while paths are checked against authored nodes before objects exist and looked up
 * again among built objects. Both path lookups split with the same helper, so "." and extra
 * slashes mean the same in each.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentDatabaseParts.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine::Content {

namespace {
// The parts are views into `path` and must not outlive its text. "./Body//Lamp" gives Body and
// Lamp; "." gives no parts.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") parts.push_back(part);
        // Without this stop, npos + 1 wraps to 0, nothing is removed and the loop never ends.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}
}  // namespace

DataAsset* ContentDatabase::AssetResolver::FindAsset(std::string_view id) {
    return db_.FindAsset(id);
}

const ObjectTemplate* ContentDatabase::AssetResolver::FindTemplate(std::string_view id) {
    return db_.FindTemplate(id);
}

std::string ContentDatabase::AssetResolver::ResolvePath(std::string_view, const ObjectSlot&,
                                                        Object*&) {
    return "object paths can only be used inside object templates and scenes";
}

std::string ContentDatabase::ShadowResolver::ResolvePath(std::string_view path,
                                                         const ObjectSlot& slot, Object*& out) {
    // Stays null even on success, since there is no object to hand out yet.
    out = nullptr;
    auto parts = SplitPath(path);
    const ObjectNode* node = nullptr;
    // Index of the first part still to be searched below the starting node.
    size_t first = 0;
    if (templateRoot_) {
        node = roots_.front();
    } else {
        if (parts.empty()) return "an object path in a scene starts with a root object's name";
        for (ObjectNode* r : roots_)
            if (r->name == parts[0]) node = r;
        // The first part has picked the root: "Door/Panel" searches for Panel below Door.
        first = 1;
    }
    std::string rest;
    for (size_t i = first; i < parts.size(); ++i) rest += std::string(parts[i]) + "/";
    if (node) node = FindInInstance(*node, rest);
    if (!node) return "no object at path " + QuotedName(path);
    // A slot without a component test accepts any object, so existence is enough.
    if (!slot.acceptsComponent) return {};
    for (auto& c : node->shadow)
        if (c && slot.acceptsComponent(c.get())) return {};
    // Components that an instance's template puts there.
    for (const ObjectNode* t = node->instanceRoot; t; t = t->instanceRoot)
        for (const ComponentNode& c : t->components)
            if (auto probe = db_.types_.CreateComponent(c.type);
                probe && slot.acceptsComponent(probe.get()))
                return {};
    return "object at path " + QuotedName(path) + " has no " + std::string(slot.expected) +
           " component";
}

std::string ContentDatabase::LiveResolver::ResolvePath(std::string_view path,
                                                       const ObjectSlot& slot, Object*& out) {
    auto parts = SplitPath(path);
    std::string joined;
    for (auto p : parts) joined += (joined.empty() ? "" : "/") + std::string(p);
    // A null `root_` means a scene lookup, so `scene_` must then be set.
    SceneObject* o = root_ ? (joined.empty() ? root_ : root_->Find(joined)) : scene_->Find(joined);
    if (!o) return "no object at path " + QuotedName(path);
    out = slot.pick(*o);
    if (!out)
        return "object at path " + QuotedName(path) + " has no " + std::string(slot.expected) +
               " component";
    return {};
}

}  // namespace Engine::Content

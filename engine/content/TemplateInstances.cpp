// Templates placed inside scenes and other templates. An instance is built by its
// template's own recipe, so references inside the template keep meaning what they meant
// there; the placing document adds a pose, a layer, components, children and overrides of
// the template's component fields (whose object paths are the placing document's).
#include <set>

#include "engine/content/ContentNodes.h"
#include "engine/content/JsonReader.h"
#include "engine/log/Log.h"

namespace Engine::Content {

using nlohmann::json;

namespace {
std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Splits an object path at its slashes and drops empty and "." parts: "./a//b/" gives a and b,
// while "." gives an empty list, which callers take as the starting object itself. The views point
// into the text of `path`, which must outlive them.
std::vector<std::string_view> Parts(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// The child named `name`: the template's children come first, as they are built first.
const ObjectNode* Child(const ObjectNode& n, std::string_view name) {
    // The recursion follows instance links down to the innermost template first. A template whose
    // root places itself would never end here, so CheckInstanceCycles has to cut such links before
    // any lookup.
    if (n.instanceRoot)
        if (const ObjectNode* c = Child(*n.instanceRoot, name)) return c;
    for (const ObjectNode& c : n.children)
        if (c.name == name) return &c;
    return nullptr;
}

// Whether the node (or the template it places) has a component of `type`.
bool HasComponentType(const ObjectNode& n, std::string_view type) {
    for (const ComponentNode& c : n.components)
        if (c.type == type) return true;
    return n.instanceRoot && HasComponentType(*n.instanceRoot, type);
}

// Depth-first walk in which `visiting` is the stack of template roots entered on the way to this
// node; placing a root already on the stack is a loop. If A places B and B places A, the walk from
// A holds {A}, then {A, B}, and cuts the link inside B, with the error naming B's file.
void CutCycles(ObjectNode& n, const std::string& file, std::vector<const ObjectNode*>& visiting,
               const std::function<std::string(const ObjectNode*)>& fileOf, ContentErrors& errors) {
    if (n.instanceRoot) {
        bool loop = false;
        for (const ObjectNode* v : visiting) loop |= v == n.instanceRoot;
        if (loop) {
            errors.push_back(
                {file, n.path + "/template",
                 "template " + Quoted(n.instanceId) + " contains itself through its instances"});
            // With both links cleared, later walks stop at this node and BuildInstance leaves it
            // alone.
            n.instanceOf = nullptr;
            n.instanceRoot = nullptr;
        } else {
            // A name still empty here gets another chance, as the template's root may have gained
            // one since ReadInstance looked.
            if (n.name.empty()) n.name = n.instanceRoot->name;
            visiting.push_back(n.instanceRoot);
            // The template's own tree is walked from its own file.
            CutCycles(*n.instanceRoot, fileOf(n.instanceRoot), visiting, fileOf, errors);
            // Popped again so that two siblings placing the same template do not count as a loop;
            // only nesting does.
            visiting.pop_back();
        }
    }
    for (ObjectNode& c : n.children) CutCycles(c, file, visiting, fileOf, errors);
}
}  // namespace

// Reads the "template" and "overrides" keys of one object; with neither present it changes nothing
// and succeeds. A bad template ends the read at once, while a bad override entry is only left out,
// so the others are still read and their errors reported in the same pass. Any error makes the
// result false.
bool ReadInstance(const json& j, const std::string& file, const std::string& path,
                  const TypeRegistry& types, const TemplateLookup& find, ObjectNode& out,
                  ContentErrors& errors) {
    bool ok = true;
    if (auto t = j.find("template"); t != j.end()) {
        if (!t->is_string()) {
            errors.push_back(
                {file, path + "/template", "expected a template id, found " + Describe(*t)});
            return false;
        }
        std::string id = t->get<std::string>();
        // An empty `find` counts as a lookup that knows no template, since calling an empty
        // std::function would throw.
        auto [tmpl, root] = find ? find(id) : std::pair<const ObjectTemplate*, ObjectNode*>{};
        if (!tmpl) {
            errors.push_back({file, path + "/template", "no template with id " + Quoted(id)});
            return false;
        }
        out.instanceId = id;
        out.instanceOf = tmpl;
        out.instanceRoot = root;
        // The template's name is only a default: a name already in `out` wins.
        if (out.name.empty() && root) out.name = root->name;
    }
    auto o = j.find("overrides");
    if (o == j.end()) return ok;
    const std::string opath = path + "/overrides";
    if (!out.instanceOf) {
        errors.push_back({file, opath, "overrides need a \"template\" to override"});
        return false;
    }
    if (!o->is_array()) {
        errors.push_back({file, opath, "expected an array, found " + Describe(*o)});
        return false;
    }
    for (size_t i = 0; i < o->size(); ++i) {
        const json& item = (*o)[i];
        const std::string ipath = opath + "/" + std::to_string(i);
        if (!item.is_object()) {
            errors.push_back({file, ipath, "expected an object, found " + Describe(item)});
            ok = false;
            continue;
        }
        auto type = item.find("type");
        // The order of these tests matters: `*type` is converted to a string only once it is known
        // to be one, as the JSON library throws on other kinds.
        if (type == item.end() || !type->is_string() || !types.HasComponent(*type)) {
            errors.push_back({file, ipath + "/type",
                              type == item.end() ? "missing \"type\" (the component to change)"
                              : type->is_string()
                                  ? "unknown type " + Quoted(type->get<std::string>())
                                  : "expected a type name, found " + Describe(*type)});
            ok = false;
            continue;
        }
        // Without a "path" the override applies to the instance's own root object, which "."
        // stands for.
        std::string target = ".";
        if (auto p = item.find("path"); p != item.end()) {
            if (!p->is_string()) {
                errors.push_back(
                    {file, ipath + "/path", "expected an object path, found " + Describe(*p)});
                ok = false;
                continue;
            }
            target = p->get<std::string>();
        }
        // Only the address of `item` is kept, so the parsed JSON must stay alive and in place
        // until CheckOverrides has read the fields through it.
        out.overrides.push_back({type->get<std::string>(), &item, ipath, true, target});
    }
    return ok;
}

// Takes one name per step, so "Body/Arm" looks for Body under `root` and then Arm under Body. A
// path without parts gives `root` itself, and the first missing name gives nullptr.
const ObjectNode* FindInInstance(const ObjectNode& root, std::string_view path) {
    const ObjectNode* n = &root;
    for (std::string_view part : Parts(path)) {
        n = Child(*n, part);
        if (!n) return nullptr;
    }
    return n;
}

// Each walk starts with the template's own root on the stack, so a template that places itself
// directly is caught at the first level. Cuts stay in the shared nodes, so a loop between A and B
// is found from A and no longer met when B is walked.
void CheckInstanceCycles(const std::vector<std::pair<std::string, ObjectNode*>>& templates,
                         const std::function<std::string(const ObjectNode*)>& fileOf,
                         ContentErrors& errors) {
    for (auto& [file, root] : templates) {
        std::vector<const ObjectNode*> visiting{root};
        CutCycles(*root, file, visiting, fileOf, errors);
    }
}

// Tests this node's overrides against the template's nodes, before any object is built: the path
// must lead somewhere, the component must be there, and its fields must read. It does not descend
// into children, so the caller has to visit each node.
void CheckOverrides(ObjectNode& n, const std::string& file, const TypeRegistry& types,
                    ReferenceResolver& resolver, ContentErrors& errors) {
    for (const ComponentNode& o : n.overrides) {
        const ObjectNode* target = FindInInstance(n, o.target);
        if (!target) {
            errors.push_back(
                {file, o.path + "/path",
                 "no object at path " + Quoted(o.target) + " in template " + Quoted(n.instanceId)});
            continue;
        }
        if (!HasComponentType(*target, o.type)) {
            errors.push_back({file, o.path + "/type",
                              "object at path " + Quoted(o.target) + " of template " +
                                  Quoted(n.instanceId) + " has no " + o.type + " component"});
            continue;
        }
        // A throwaway component takes the values, so reading them reports bad fields without
        // touching a live object. ReadInstance kept only types its registry knows, so given the
        // same registry this is not null.
        auto check = types.CreateComponent(o.type);
        JsonReader r(*o.fields, file, o.path, resolver, errors, o.type, {"type", "path"});
        check->Fields(r);
        r.Finish();
    }
}

// Leaves `o` untouched for a node that places no template, including one whose link was cut, and
// for a template that has no recipe.
void BuildInstance(SceneObject& o, const ObjectNode& n) {
    if (!n.instanceOf) return;
    if (const auto& recipe = n.instanceOf->GetRecipe()) recipe(o);
}

// Pairs each override with the live component it changes, but applies nothing itself. The objects
// must already be built, and `n` must outlive the list, which points into its overrides.
void CollectOverrides(SceneObject& o, const ObjectNode& n,
                      std::vector<std::pair<Component*, const ComponentNode*>>& overridden) {
    for (const ComponentNode& ov : n.overrides) {
        std::vector<std::string_view> parts = Parts(ov.target);
        std::string joined;
        // Puts the path into plain form for Find: "./a//b" becomes "a/b", and "." becomes empty,
        // meaning `o` itself.
        for (auto p : parts) joined += (joined.empty() ? "" : "/") + std::string(p);
        SceneObject* target = joined.empty() ? &o : o.Find(joined);
        Component* comp = nullptr;
        // When the object has several components of the type, the first one is taken.
        if (target)
            for (auto& c : target->Components())
                if (!comp && c->TypeName() == ov.type) comp = c.get();
        if (!comp) {
            // Checked at load time; only content changed under a running game gets here.
            Log::Error("override " + ov.path + ": no " + ov.type + " at " + Quoted(ov.target));
            continue;
        }
        overridden.emplace_back(comp, &ov);
    }
}

}  // namespace Engine::Content

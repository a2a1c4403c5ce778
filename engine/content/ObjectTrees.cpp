// Authored object trees: reading an object's structure from its JSON, checking its
// components' fields on throwaway instances, and building the objects and their components.
#include <string>
#include <vector>

#include "engine/content/ContentNodes.h"
#include "engine/content/JsonReader.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"

namespace Engine::Content {

using nlohmann::json;

// Reads one object and, by recursion, its children. Errors gather in `errors` and reading goes on,
// so false means something here or below was wrong while `out` may still be partly filled. The
// component nodes in `out` point into `j`, which must outlive them.
bool ReadNode(const json& j, const std::string& file, const std::string& path, bool templateRoot,
              int depth, const TypeRegistry& types, const TemplateLookup& find, ObjectNode& out,
              ContentErrors& errors) {
    if (!j.is_object()) {
        errors.push_back({file, path, "expected an object, found " + Describe(j)});
        return false;
    }
    // Tested before anything else is read, so deeply nested content ends in an error and not in
    // unbounded recursion. A depth equal to MaxDepth still passes.
    if (depth > MaxDepth) {
        errors.push_back(
            {file, path, "objects nest deeper than " + std::to_string(MaxDepth) + " levels"});
        return false;
    }
    bool ok = true;
    // Returns null both for an absent key and for a refused one; only the refusal adds an error
    // and clears `ok`. Callers can thus treat null simply as "keep the default".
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
        // The size test must come first: `vec` below reads elements 0 to 2 without checks of its
        // own.
        return v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const json& x) {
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
        // "type" and "id" are allowed only at the top of a template; on a child object they are
        // unknown fields.
        if (templateRoot && (key == "type" || key == "id")) isKnown = true;
        if (!isKnown) {
            errors.push_back({file, path + "/" + ShortName(key),
                              "unknown field " + QuotedName(key) +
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
        // Stays -1 unless a valid layer is found, so one test below covers both an unknown name
        // and a bad number.
        int32_t index = -1;
        if (l->is_string()) {
            index = types.FindLayer(l->get<std::string>());
            if (index < 0)
                errors.push_back(
                    {file, path + "/layer", "unknown layer " + QuotedName(l->get<std::string>())});
        } else if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() < 32) {
            // Only integers from 0 to 31 get here: 3 is taken, while 32 and 3.0 are refused.
            index = l->get<int32_t>();
        } else {
            errors.push_back(
                {file, path + "/layer",
                 "expected a layer name or a whole number from 0 to 31, found " + Describe(*l)});
        }
        if (index >= 0) {
            out.layer = index;
            // Tells a written layer from the default one; BuildObject needs this for instances.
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
        // A bad component is reported and skipped, so the ones after it are still checked.
        for (size_t i = 0; i < cs->size(); ++i) {
            const json& c = (*cs)[i];
            // Uses the index in the JSON array. It can differ from the index in `out.components`
            // once a component has been skipped.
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
            // Stores the address of the JSON object, not a copy; CheckFields and ApplyFields read
            // the fields from it later.
            ComponentNode node{type->get<std::string>(), &c, cpath, true, {}};
            if (!types.HasComponent(node.type)) {
                errors.push_back({file, cpath + "/type", "unknown type " + QuotedName(node.type)});
                ok = false;
                continue;
            }
            if (auto e = c.find("enabled"); e != c.end()) {
                if (e->is_boolean())
                    node.enabled = e->get<bool>();
                else {
                    errors.push_back({file, cpath + "/enabled",
                                      "expected true or false, found " + Describe(*e)});
                    ok = false;
                }
            }
            // A component with a bad "enabled" is still added, with the default true, so that its
            // fields can be checked as well.
            out.components.push_back(std::move(node));
        }
    }
    if (auto* ch = want(
            "children", [](const json& v) { return v.is_array(); }, "an array")) {
        // Sized before the loop so each child is read straight into its final place. A child that
        // fails keeps its slot, and indexes go on matching the JSON.
        out.children.resize(ch->size());
        // `&=` does not short-circuit, so every child is read even after one has failed.
        for (size_t i = 0; i < ch->size(); ++i)
            ok &= ReadNode((*ch)[i], file, path + "/children/" + std::to_string(i), false,
                           depth + 1, types, find, out.children[i], errors);
    }
    out.path = path;
    // Runs last, when `out` already holds the node's own fields, components and children.
    ok &= ReadInstance(j, file, path, types, find, out, errors);
    return ok;
}

// Makes one instance per component in the same order, so `shadow[i]` belongs to `components[i]`.
// CheckFields relies on that pairing, so this must run before it, and again if the components
// change.
void MakeShadows(ObjectNode& n, const TypeRegistry& types) {
    n.shadow.clear();
    for (auto& c : n.components) n.shadow.push_back(types.CreateComponent(c.type));
    for (auto& ch : n.children) MakeShadows(ch, types);
}

void Report(const CheckContext& c, const std::string& file, const std::string& path,
            ContentErrors& errors) {
    // A problem without a field name is placed on the component itself.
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
        // CreateComponent can give nothing for a type; the empty entry keeps the indexes aligned
        // and is passed over here.
        if (!n.shadow[i]) continue;
        const size_t before = errors.size();
        // "type" and "enabled" are reserved because ReadNode has already handled them; without
        // that, Finish would call them unknown.
        JsonReader r(*n.components[i].fields, file, n.components[i].path, resolver, errors,
                     n.components[i].type, {"type", "enabled"});
        n.shadow[i]->Fields(r);
        // Comes before the error count is compared, so an unknown field also holds back the type
        // checks.
        r.Finish();
        if (errors.size() != before) continue;  // checks see only well-formed fields
        CheckContext c;
        types.RunChecks(*n.shadow[i], c);
        Report(c, file, n.components[i].path, errors);
        // Appended without removing duplicates: a template created by two components appears
        // twice.
        instantiates.insert(instantiates.end(), c.instantiates.begin(), c.instantiates.end());
    }
    for (auto& ch : n.children) CheckFields(ch, file, resolver, types, errors, instantiates);
}

// Clears the throwaway instances of the whole tree. CheckFields indexes `shadow` directly, so
// MakeShadows must run again before another check.
void DropShadows(ObjectNode& n) {
    n.shadow.clear();
    for (auto& ch : n.children) DropShadows(ch);
}

// Creates objects and components but reads no component fields. Each new component is put in
// `made` beside its node, and ApplyFields fills it later, when object paths can also lead to
// objects built after it. The nodes must stay in place until then, because `made` holds their
// addresses.
void BuildObject(SceneObject& o, const ObjectNode& n, bool pose, const TypeRegistry& types,
                 Made& made) {
    BuildInstance(o, n);
    // An instance of a template gets a layer only if the node wrote one; otherwise the node's
    // default would replace the layer it already has.
    if (!n.instanceOf || n.layerSet) o.SetLayer(n.layer);
    // The caller decides whether the top object takes the authored pose; children always do.
    if (pose) {
        o.SetLocalPosition(n.position);
        o.SetLocalEulerAngles(n.rotation);
        o.SetLocalScale(n.scale);
    }
    for (const ComponentNode& c : n.components) {
        auto comp = types.CreateComponent(c.type);
        if (!comp) continue;
        // Disabled before it is attached, so the object never receives it in the enabled state.
        if (!c.enabled) comp->SetEnabled(false);
        made.emplace_back(&o.AddComponentInstance(std::move(comp)), &c);
    }
    for (const ObjectNode& ch : n.children) {
        SceneObject& child = o.CreateChild(ch.name);
        child.SetActive(ch.active);
        BuildObject(child, ch, true, types, made);
    }
    // Follows the components and children, so `o` is fully built by the time the overrides are
    // gathered.
    CollectOverrides(o, n, made);
}

// Second half of building: reads the JSON again, this time into the live components. Every
// component in `made` must still exist, as must the JSON its node points to.
void ApplyFields(const Made& made, const std::string& file, ReferenceResolver& resolver) {
    ContentErrors errors;
    for (auto& [comp, node] : made) {
        JsonReader r(*node->fields, file, node->path, resolver, errors, node->type,
                     {"type", "enabled"});
        // A bad field keeps its value and the rest are still applied. Finish is not called, since
        // unknown top-level keys are reported by CheckFields.
        comp->Fields(r);
    }
    // Checked at load time; anything here means the content changed under a running game.
    for (auto& e : errors) Log::Error(e.ToString());
}
}  // namespace Engine::Content

/*
 * Builds JSON from the same Fields calls that the reader answers. Open objects and arrays sit on a
 * stack; Put adds each value to the top one, and EndRecord folds a finished container into its
 * parent. DumpNode walks a scene tree and gives each component its own writer. Result is complete
 * only once every Begin call has had its End.
 */
#include "engine/content/JsonWriter.h"

#include "engine/core/ObjectTemplate.h"

namespace Engine::Content {

using nlohmann::json;

JsonWriter::JsonWriter(std::function<std::string(const ObjectTemplate*)> templateId,
                       const SceneObject* root)
    : templateId_(std::move(templateId)), root_(root) {
    // The bottom entry is the object that Result returns, so it must never be popped.
    stack_.push_back(json::object());
}

void JsonWriter::Put(FieldKey k, json v) {
    json& top = stack_.back();
    // The index in `k` is ignored for arrays, so elements must be visited in order.
    if (top.is_array())
        top.push_back(std::move(v));
    else
        top[std::string(k.name)] = std::move(v);
}

// A value without a name is written as its number, so it is not lost.
void JsonWriter::Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) {
    if (v >= 0 && static_cast<size_t>(v) < names.size())
        Put(k, std::string(names[static_cast<size_t>(v)]));
    else
        Put(k, v);
}

void JsonWriter::Asset(FieldKey k, AssetSlot& slot) {
    Put(k, slot.current ? json(slot.current->AssetName()) : json(nullptr));
}

void JsonWriter::Template(FieldKey k, const ObjectTemplate*& t) {
    if (!t) return Put(k, nullptr);
    // Without a `templateId` function the template's own name is written.
    Put(k, templateId_ ? templateId_(t) : t->Name());
}

void JsonWriter::ObjectPath(FieldKey k, ObjectSlot& slot) {
    const SceneObject* o = slot.current ? slot.currentObject : nullptr;
    if (!o) return Put(k, nullptr);
    if (!root_) return Put(k, o->Path());
    if (o == root_) return Put(k, ".");
    std::string path;
    // Climbs from the object to the root, putting each name in front: "B", then "A/B". For an
    // object outside the root the climb runs to the top, and the result is dropped for the full
    // path.
    for (const SceneObject* at = o; at && at != root_; at = at->Parent())
        path = path.empty() ? at->Name() : at->Name() + "/" + path;
    Put(k, o->IsChildOf(*root_) ? path : o->Path());
}

namespace {
json Vec(const Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

json DumpNode(const SceneObject& o, const SceneObject& root,
              const std::function<std::string(const ObjectTemplate*)>& templateId) {
    json j = json::object();
    j["name"] = o.Name();
    j["active"] = o.ActiveSelf();
    j["layer"] = o.Layer();
    j["position"] = Vec(o.LocalPosition());
    j["rotation"] = Vec(o.LocalEulerAngles());
    j["scale"] = Vec(o.LocalScale());
    json comps = json::array();
    for (auto& c : o.Components()) {
        if (c->IsDestroyed()) continue;
        // Gets the root of the whole dump, not `o`, so paths in every component start from the
        // same object.
        JsonWriter w(templateId, &root);
        c->Fields(w);
        json cj = w.Result();
        // Set after the fields, so the type name wins over a field that has the same key.
        cj["type"] = c->TypeName();
        // Written only when false, since ReadNode takes a missing "enabled" as true.
        if (!c->Enabled()) cj["enabled"] = false;
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json children = json::array();
    for (auto& ch : o.Children())
        if (!ch->IsDestroyed()) children.push_back(DumpNode(*ch, root, templateId));
    j["children"] = std::move(children);
    return j;
}
}  // namespace

json DumpTree(const SceneObject& root,
              std::function<std::string(const ObjectTemplate*)> templateId) {
    return DumpNode(root, root, templateId);
}

bool JsonWriter::BeginRecord(FieldKey k) {
    keys_.push_back(k);
    stack_.push_back(json::object());
    return true;
}

// The key is taken off before Put, and the child container before that, so the value lands in the
// parent.
void JsonWriter::EndRecord() {
    json done = std::move(stack_.back());
    stack_.pop_back();
    FieldKey k = keys_.back();
    keys_.pop_back();
    Put(k, std::move(done));
}

// The count is left alone, so the caller's own element count stands.
bool JsonWriter::BeginArray(FieldKey k, size_t&) {
    keys_.push_back(k);
    stack_.push_back(json::array());
    return true;
}

void JsonWriter::EndArray() {
    // The finished value is moved whole, whatever its kind, so arrays close just as records do.
    EndRecord();
}

}  // namespace Engine::Content

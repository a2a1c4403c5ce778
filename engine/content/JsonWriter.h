// JsonWriter: the debug dump. Writes a component's or asset's authored fields as JSON
// through the same Fields declaration the loader reads, so a dump can be read back.
// Assets appear by id, templates by id, objects by their scene path.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Engine::Content {

class JsonWriter : public FieldVisitor {
public:
    // `templateId` names a template for the dump (empty: null).
    // With a `root`, object paths are written relative to it ("." for the root itself), so a
    // dumped tree reads back as a template.
    explicit JsonWriter(std::function<std::string(const ObjectTemplate*)> templateId = {},
                        const SceneObject* root = nullptr);
    const nlohmann::json& Result() const { return stack_.front(); }

    void Value(FieldKey k, bool& v) override { Put(k, v); }
    void Value(FieldKey k, int32_t& v) override { Put(k, v); }
    void Value(FieldKey k, int64_t& v) override { Put(k, v); }
    void Value(FieldKey k, float& v) override { Put(k, v); }
    void Value(FieldKey k, double& v) override { Put(k, v); }
    void Value(FieldKey k, std::string& v) override { Put(k, v); }
    void Value(FieldKey k, Vector2& v) override { Put(k, nlohmann::json::array({v.x, v.y})); }
    void Value(FieldKey k, Vector3& v) override { Put(k, nlohmann::json::array({v.x, v.y, v.z})); }
    void Value(FieldKey k, Color& v) override {
        Put(k, nlohmann::json::array({v.r, v.g, v.b, v.a}));
    }
    void Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) override;
    void Asset(FieldKey k, AssetSlot& slot) override;
    void Template(FieldKey k, const ObjectTemplate*& t) override;
    void ObjectPath(FieldKey k, ObjectSlot& slot) override;
    bool BeginRecord(FieldKey k) override;
    void EndRecord() override;
    bool BeginArray(FieldKey k, size_t& count) override;
    void EndArray() override;

private:
    void Put(FieldKey k, nlohmann::json v);
    std::function<std::string(const ObjectTemplate*)> templateId_;
    const SceneObject* root_;
    std::vector<nlohmann::json> stack_;
    std::vector<FieldKey> keys_;
};

// The authored fields of `o` (a Component or DataAsset) as JSON, with its "type".
template <class T>
nlohmann::json Dump(T& o, std::function<std::string(const ObjectTemplate*)> templateId = {}) {
    JsonWriter w(std::move(templateId));
    o.Fields(w);
    nlohmann::json j = w.Result();
    j["type"] = o.TypeName();
    return j;
}

// An object tree in the template format: name, active, layer (its index), pose, components
// with their fields
// and "type", children. Reads back through the loader as an "ObjectTemplate".
nlohmann::json DumpTree(const SceneObject& root,
                        std::function<std::string(const ObjectTemplate*)> templateId = {});

}  // namespace Engine::Content

#include "engine/content/JsonWriter.h"

#include "engine/core/ObjectTemplate.h"

namespace Engine::Content {

using nlohmann::json;

JsonWriter::JsonWriter(std::function<std::string(const ObjectTemplate*)> templateId)
    : templateId_(std::move(templateId)) {
    stack_.push_back(json::object());
}

void JsonWriter::Put(FieldKey k, json v) {
    json& top = stack_.back();
    if (top.is_array()) top.push_back(std::move(v));
    else top[std::string(k.name)] = std::move(v);
}

void JsonWriter::Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) {
    if (v >= 0 && static_cast<size_t>(v) < names.size()) Put(k, std::string(names[static_cast<size_t>(v)]));
    else Put(k, v);
}

void JsonWriter::Asset(FieldKey k, AssetSlot& slot) {
    Put(k, slot.current ? json(slot.current->AssetName()) : json(nullptr));
}

void JsonWriter::Template(FieldKey k, const ObjectTemplate*& t) {
    if (!t) return Put(k, nullptr);
    Put(k, templateId_ ? templateId_(t) : t->Name());
}

void JsonWriter::ObjectPath(FieldKey k, ObjectSlot& slot) {
    Put(k, slot.currentObject && slot.current ? json(slot.currentObject->Path()) : json(nullptr));
}

bool JsonWriter::BeginRecord(FieldKey k) {
    keys_.push_back(k);
    stack_.push_back(json::object());
    return true;
}

void JsonWriter::EndRecord() {
    json done = std::move(stack_.back());
    stack_.pop_back();
    FieldKey k = keys_.back();
    keys_.pop_back();
    Put(k, std::move(done));
}

bool JsonWriter::BeginArray(FieldKey k, size_t&) {
    keys_.push_back(k);
    stack_.push_back(json::array());
    return true;
}

void JsonWriter::EndArray() { EndRecord(); }

}  // namespace Engine::Content

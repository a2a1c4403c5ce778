// Draws a component's authored fields in the overlay through its one field declaration
// (Component::Fields): numbers, flags, text, vectors and colours are edited in place;
// asset, template and object references show what they point at.
#pragma once

#include "engine/core/Fields.h"

namespace Engine {

class FieldInspector : public FieldVisitor {
public:
    void Value(FieldKey k, bool& v) override;
    void Value(FieldKey k, int32_t& v) override;
    void Value(FieldKey k, int64_t& v) override;
    void Value(FieldKey k, float& v) override;
    void Value(FieldKey k, double& v) override;
    void Value(FieldKey k, std::string& v) override;
    void Value(FieldKey k, Vector2& v) override;
    void Value(FieldKey k, Vector3& v) override;
    void Value(FieldKey k, Color& v) override;
    void Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) override;
    void Asset(FieldKey k, AssetSlot& slot) override;
    void Template(FieldKey k, const ObjectTemplate*& t) override;
    void ObjectPath(FieldKey k, ObjectSlot& slot) override;
    bool BeginRecord(FieldKey k) override;
    void EndRecord() override;
    bool BeginArray(FieldKey k, size_t& count) override;
    void EndArray() override;

    // Fields drawn so far (tests and the empty-state text use it).
    int Count() const { return count_; }

private:
    // "name" or "[i]", made unique for ImGui by the running field number.
    const char* Label(FieldKey k);
    std::string label_;
    int count_ = 0;
};

}  // namespace Engine

// Named shader properties: the values a material carries and the per-renderer overrides
// (property blocks) that change a few of them without copying the material. Names are
// interned once into small integer ids so per-frame lookups compare integers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace Engine {

class Texture;

using PropertyId = int;
// The id of a property name; the same name always gives the same id.
PropertyId PropertyToId(std::string_view name);
const std::string& PropertyName(PropertyId id);

struct PropertyValue {
    enum class Kind { Float, Int, Vector, Texture };
    Kind kind = Kind::Float;
    Vector4 vector{0.f};  // floats and ints in x
    Ref<Texture> texture;
};

// An ordered set of id → value; setting a name again replaces its value (and kind).
class PropertySet {
public:
    void SetFloat(PropertyId id, float v);
    void SetInt(PropertyId id, int v);
    void SetVector(PropertyId id, const Vector4& v);
    void SetColor(PropertyId id, const Color& c) { SetVector(id, c.ToVector()); }
    void SetTexture(PropertyId id, Texture* t);

    void SetFloat(std::string_view n, float v) { SetFloat(PropertyToId(n), v); }
    void SetInt(std::string_view n, int v) { SetInt(PropertyToId(n), v); }
    void SetVector(std::string_view n, const Vector4& v) { SetVector(PropertyToId(n), v); }
    void SetColor(std::string_view n, const Color& c) { SetColor(PropertyToId(n), c); }
    void SetTexture(std::string_view n, Texture* t) { SetTexture(PropertyToId(n), t); }

    const PropertyValue* Find(PropertyId id) const;
    bool Has(std::string_view name) const { return Find(PropertyToId(name)) != nullptr; }
    // Value or `fallback` when absent (ints read as floats and back).
    float GetFloat(std::string_view name, float fallback = 0.f) const;
    int GetInt(std::string_view name, int fallback = 0) const;
    Vector4 GetVector(std::string_view name, const Vector4& fallback = Vector4(0.f)) const;
    Color GetColor(std::string_view name, const Color& fallback = Color::White()) const;
    Texture* GetTexture(std::string_view name) const;

    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    // Content hash of the values; equal sets give equal hashes (batching key).
    uint64_t Hash() const;
    const std::vector<std::pair<PropertyId, PropertyValue>>& Entries() const { return entries_; }

private:
    PropertyValue& Slot(PropertyId id);
    std::vector<std::pair<PropertyId, PropertyValue>> entries_;  // sorted by id
};

// Per-renderer overrides: read the renderer's block, set values, write it back. One block
// may be reused for many renderers because writing copies the values.
class MaterialPropertyBlock : public PropertySet {};

}  // namespace Engine

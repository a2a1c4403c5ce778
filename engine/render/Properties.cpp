/*
 * Gives each property name a small number and keeps sets of values sorted by that number. Setters
 * go through Slot, which finds or inserts the entry; getters turn the name into its number, search
 * with Find and fall back when the entry is absent or of the wrong kind. The name table is shared
 * by all sets and only grows, so a number keeps its meaning while the program runs.
 */
#include "engine/render/Properties.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace Engine {

namespace {
struct Names {
    std::unordered_map<std::string, PropertyId> ids;
    std::vector<std::string> names;
};
Names& Table() {
    static Names t;
    return t;
}
}  // namespace

PropertyId PropertyToId(std::string_view name) {
    auto& t = Table();
    std::string key(name);
    auto it = t.ids.find(key);
    if (it != t.ids.end()) return it->second;
    // Numbers are positions in `names`: 0, 1, 2 and so on in order of first use.
    auto id = static_cast<PropertyId>(t.names.size());
    // Must come before the next line, which moves the key away.
    t.names.push_back(key);
    t.ids.emplace(std::move(key), id);
    return id;
}

const std::string& PropertyName(PropertyId id) {
    static const std::string none;
    auto& t = Table();
    // The reference may point into a growing vector, so copy the string if PropertyToId can add a
    // name while it is held.
    return id >= 0 && static_cast<size_t>(id) < t.names.size() ? t.names[id] : none;
}

PropertyValue& PropertySet::Slot(PropertyId id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const auto& e, PropertyId k) { return e.first < k; });
    // Inserting at the found spot keeps the order that both searches rely on: 3 goes between 2 and
    // 5. The returned reference holds only until the next insertion.
    if (it == entries_.end() || it->first != id) it = entries_.insert(it, {id, PropertyValue{}});
    return it->second;
}

void PropertySet::SetFloat(PropertyId id, float v) {
    auto& s = Slot(id);
    s.kind = PropertyValue::Kind::Float;
    s.vector = Vector4(v, 0.f, 0.f, 0.f);
    // Drops a texture left by an earlier value, which Hash would otherwise mix in.
    s.texture.Reset();
}
void PropertySet::SetInt(PropertyId id, int v) {
    auto& s = Slot(id);
    s.kind = PropertyValue::Kind::Int;
    // Whole numbers are exact as floats only up to 16,777,216 in size.
    s.vector = Vector4(static_cast<float>(v), 0.f, 0.f, 0.f);
    s.texture.Reset();
}
void PropertySet::SetVector(PropertyId id, const Vector4& v) {
    auto& s = Slot(id);
    s.kind = PropertyValue::Kind::Vector;
    s.vector = v;
    s.texture.Reset();
}
void PropertySet::SetTexture(PropertyId id, Texture* t) {
    auto& s = Slot(id);
    s.kind = PropertyValue::Kind::Texture;
    s.texture.Reset(t);
}

const PropertyValue* PropertySet::Find(PropertyId id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const auto& e, PropertyId k) { return e.first < k; });
    return it != entries_.end() && it->first == id ? &it->second : nullptr;
}

float PropertySet::GetFloat(std::string_view name, float fallback) const {
    // Asking for an unknown name also registers it in the table.
    auto* v = Find(PropertyToId(name));
    return v && v->kind != PropertyValue::Kind::Texture ? v->vector.x : fallback;
}
int PropertySet::GetInt(std::string_view name, int fallback) const {
    auto* v = Find(PropertyToId(name));
    // Float, Int and Vector share one storage and read as one another: a stored 2.7 comes back as
    // 2.
    return v && v->kind != PropertyValue::Kind::Texture ? static_cast<int>(v->vector.x) : fallback;
}
Vector4 PropertySet::GetVector(std::string_view name, const Vector4& fallback) const {
    auto* v = Find(PropertyToId(name));
    return v && v->kind != PropertyValue::Kind::Texture ? v->vector : fallback;
}
Color PropertySet::GetColor(std::string_view name, const Color& fallback) const {
    auto* v = Find(PropertyToId(name));
    if (!v || v->kind == PropertyValue::Kind::Texture) return fallback;
    return {v->vector.x, v->vector.y, v->vector.z, v->vector.w};
}
Texture* PropertySet::GetTexture(std::string_view name) const {
    auto* v = Find(PropertyToId(name));
    return v && v->kind == PropertyValue::Kind::Texture ? v->texture.Get() : nullptr;
}

uint64_t PropertySet::Hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (auto& [id, v] : entries_) {
        mix(&id, sizeof id);
        mix(&v.vector, sizeof v.vector);
        // The texture's address is mixed in, not its pixels, so the hash has meaning only within
        // one run.
        const void* t = v.texture.Get();
        mix(&t, sizeof t);
    }
    return h;
}

}  // namespace Engine

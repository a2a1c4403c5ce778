/*
 * Keeps one process-wide table of layer names and a 32-row bit matrix saying which layers collide.
 * An empty name marks a free slot, so the name functions refuse empty names and lookups report -1
 * for them. Masks are built by turning names into indices and indices into bits, and VisitField
 * does the same in both directions for authored lists.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {
struct Registry {
    std::array<std::string, Layers::Count> names;
    std::array<uint32_t, Layers::Count> matrix;
    Registry() { Reset(); }
    void Reset() {
        names.fill({});
        names[0] = "Default";
        names[1] = "Ragdoll";
        matrix.fill(0xffffffffu);
    }
};
// Built on first use, so layers can be registered from other static initializers without depending
// on their order.
Registry& R() {
    static Registry r;
    return r;
}
bool InRange(int layer) {
    return layer >= 0 && layer < Layers::Count;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (R().names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return InRange(layer) ? R().names[layer] : "";
}

int Layers::Register(std::string_view name) {
    if (name.empty()) {
        Log::Error("A physics layer needs a name");
        return -1;
    }
    // Registering a known name again returns its existing index, so callers may repeat it freely.
    if (int known = NameToLayer(name); known >= 0) return known;
    for (int i = 0; i < Count; ++i) {
        if (R().names[i].empty()) {
            R().names[i] = std::string(name);
            return i;
        }
    }
    Log::Error("No free physics layer for '" + std::string(name) + "' (all 32 are taken)");
    return -1;
}

bool Layers::RegisterAt(int layer, std::string_view name) {
    if (!InRange(layer) || name.empty()) return false;
    auto& slot = R().names[layer];
    if (slot == name) return true;
    // Refused if the slot holds another name or this name already sits at another index; a name
    // never occupies two slots.
    if (!slot.empty() || NameToLayer(name) >= 0) {
        Log::Error("Physics layer " + std::to_string(layer) + " cannot be named '" +
                   std::string(name) + "': the index or the name is taken");
        return false;
    }
    slot = std::string(name);
    return true;
}

void Layers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) return;
    // Both rows are written to keep the matrix symmetric. Switching off 0 and 1 clears bit 1 of
    // row 0 (0xfffffffd) and bit 0 of row 1 (0xfffffffe).
    auto set = [&](int x, int y) {
        if (collide)
            R().matrix[x] |= 1u << y;
        else
            R().matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool Layers::Collide(int a, int b) {
    return InRange(a) && InRange(b) && ((R().matrix[a] >> b) & 1u);
}

uint32_t Layers::CollisionMask(int layer) {
    return InRange(layer) ? R().matrix[layer] : 0u;
}

void Layers::Reset() {
    R().Reset();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (auto n : names) {
        int l = Layers::NameToLayer(n);
        if (l < 0)
            Log::Warning("Unknown physics layer '" + std::string(n) + "' in a layer mask");
        else
            m.value |= 1u << l;
    }
    return m;
}

void VisitField(FieldVisitor& f, FieldKey k, LayerMask& m) {
    // The choices are the registered names only, so a message lists real layers.
    std::vector<std::string_view> names;
    // Maps a position in names to its layer index, as unnamed slots leave gaps. With layers 0, 1
    // and 5 named, a mask of 33 becomes items {0, 2} and turns back into bits 0 and 5.
    std::vector<int> layerOf;
    for (int i = 0; i < Layers::Count; ++i) {
        if (R().names[i].empty()) continue;
        names.push_back(R().names[i]);
        layerOf.push_back(i);
    }
    std::vector<int32_t> items;
    for (size_t c = 0; c < layerOf.size(); ++c)
        if (m.Contains(layerOf[c])) items.push_back(static_cast<int32_t>(c));
    const std::vector<int32_t> before = items;
    size_t n = items.size();
    if (!f.BeginArray(k, n)) return;
    items.resize(n, 0);
    for (size_t i = 0; i < n; ++i) f.Enum(FieldKey(i), items[i], names);
    f.EndArray();
    if (items == before) return;  // keeps bits of unnamed layers when nothing changed
    uint32_t bits = 0;
    // Choices outside the list are dropped before they can index layerOf.
    for (int32_t c : items)
        if (c >= 0 && static_cast<size_t>(c) < layerOf.size()) bits |= 1u << layerOf[c];
    m.value = bits;
}

}  // namespace Engine

// Named physics layers, the collision matrix between them and layer masks built from names.
// Layer 0 is "Default" and layer 1 "Ragdoll"; content registers more by name. Every layer
// collides with every other until the matrix says otherwise.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class FieldVisitor;
struct FieldKey;

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;

    // Index of a registered name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer; empty when it is out of range or not registered.
    static std::string LayerToName(int layer);
    // Registers `name` (or returns its index when known) at the first free index; -1 and an
    // error line when all 32 are taken or the name is empty.
    static int Register(std::string_view name);
    // Registers `name` at a fixed index (content that authors indices); false when taken.
    static bool RegisterAt(int layer, std::string_view name);

    // The collision matrix (symmetric). Changes apply to pairs that meet afterwards.
    static void SetCollision(int a, int b, bool collide);
    static bool Collide(int a, int b);
    // Bit i is set when `layer` collides with layer i.
    static uint32_t CollisionMask(int layer);

    // Back to the built-in layers with a full matrix (a new run, tests).
    static void Reset();
};

struct LayerMask {
    uint32_t value = 0;

    static LayerMask Everything() { return {0xffffffffu}; }
    static LayerMask Nothing() { return {0u}; }
    static LayerMask Of(int layer) {
        return {layer >= 0 && layer < Layers::Count ? (1u << layer) : 0u};
    }
    // The mask of the named layers; an unknown name logs a warning and adds nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::Count && (value >> layer) & 1u;
    }
    LayerMask operator|(LayerMask o) const { return {value | o.value}; }
    bool operator==(const LayerMask&) const = default;
};

// Authored as a list of layer names, `"groundMask": ["Ground", "Wall"]`; an unknown name is a
// content error listing the registered ones. Bits of unnamed layers are not authorable.
void VisitField(FieldVisitor& f, FieldKey k, LayerMask& m);

}  // namespace Engine

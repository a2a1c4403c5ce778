// PhysicsSettings: the physics layers a game names and which of them never meet, authored
// once and applied as soon as the asset is loaded (so templates and scenes loaded with it
// can already name the layers).
//
//   {"type": "PhysicsSettings", "id": "physics",
//    "layers": [{"index": 8, "name": "Character"}, {"name": "Pickup"}],
//    "ignoreCollisions": [{"a": "Pickup", "b": "Pickup"}]}
#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"

namespace Engine {
class FieldVisitor;
}

namespace Engine::Authoring {

struct LayerRecord {
    int index = -1;  // -1: the first free index
    std::string name;
    void Fields(FieldVisitor& f);
};

struct LayerPairRecord {
    std::string a, b;
    void Fields(FieldVisitor& f);
};

class PhysicsSettings : public DataAsset {
public:
    std::vector<LayerRecord> layers;
    std::vector<LayerPairRecord> ignoreCollisions;

    // Registers the layers, then turns off collision between each pair. A taken index or
    // an unknown name logs an error naming the asset and skips that entry.
    void Apply() const;
    void OnAfterDeserialize() override { Apply(); }
    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine::Authoring

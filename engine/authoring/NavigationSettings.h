// NavigationSettings: how the walkable mesh of a level is baked (agent size, climb, slope,
// voxel sizes) and which physics layers count as walkable ground. The level's code bakes
// with it once its static colliders exist.
//
//   {"type": "NavigationSettings", "id": "navigation", "agentRadius": 0.4,
//    "cellSize": 0.15, "walkableLayers": ["Default", "Ground"]}
#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Layers.h"

namespace Engine {
class FieldVisitor;
class Scene;
}  // namespace Engine

namespace Engine::Authoring {

class NavigationSettings : public DataAsset {
public:
    NavMeshBuildSettings build;
    std::vector<std::string> walkableLayers;  // empty: every layer

    // The mask of the walkable layers; an unknown name logs a warning and adds nothing.
    LayerMask WalkableMask() const;
    // Bakes the application's navigation mesh from `scene` with these settings.
    bool BakeScene(const Scene& scene) const;
    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine::Authoring

/*
 * Turns the authored layer names into a mask and hands it, with the build settings, to the
 * navigation system's bake. Names are looked up when the bake runs, so the layers must be
 * registered before BakeScene is called.
 */
#include "engine/authoring/NavigationSettings.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavigationSystem.h"

namespace Engine::Authoring {

LayerMask NavigationSettings::WalkableMask() const {
    // Only an empty list means every layer. A list whose names are all unknown still returns the
    // default-constructed mask below.
    if (walkableLayers.empty()) return LayerMask::Everything();
    LayerMask mask;
    for (const std::string& name : walkableLayers) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0)
            Log::Warning("No physics layer named '" + name + "' to walk on",
                         "NavigationSettings '" + AssetName() + "'");
        else
            mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

bool NavigationSettings::BakeScene(const Scene& scene) const {
    return NavigationSystem::Instance().BakeScene(scene, build, WalkableMask());
}

void NavigationSettings::Fields(FieldVisitor& f) {
    f("agentRadius", build.agentRadius);
    f("agentHeight", build.agentHeight);
    f("agentMaxClimb", build.agentMaxClimb);
    f("agentMaxSlope", build.agentMaxSlope);
    f("cellSize", build.cellSize);
    f("cellHeight", build.cellHeight);
    f("tileSize", build.tileSize);
    f("maxObstacles", build.maxObstacles);
    f("walkableLayers", walkableLayers);
}

}  // namespace Engine::Authoring

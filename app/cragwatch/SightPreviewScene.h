// "sight": one watcher walking an authored arena of grass, cement, metal and dirt floors,
// its vision cone cut by high walls (low hedges block reach, not sight), with the match
// camera following it and fog of war over everything the cone does not show.
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterSightPreviewScene(Engine::SceneManager& scenes, const Options& options);

}  // namespace Cragwatch::App

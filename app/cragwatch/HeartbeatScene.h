// A minimal scene that proves the loop runs: a ticking component that reports progress.
#pragma once

#include "app/cragwatch/Scenes.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterHeartbeatScene(Engine::SceneManager& scenes, const SceneContext& context);

}  // namespace Cragwatch::App

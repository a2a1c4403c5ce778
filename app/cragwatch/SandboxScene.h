// The sandbox scene: one box-collecting round against the clock with a watcher on patrol
// (app/cragwatch/sandbox). Played with the keyboard in a window; driven by the autopilot
// when there is nobody to play (no display, --headless, a screenshot run).
#pragma once

#include <cstdint>

#include "app/cragwatch/Scenes.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterSandboxScene(Engine::SceneManager& scenes, const SceneContext& context);
// Frames a headless run of the sandbox may take at most when no --frames is given: the
// round ends it well before.
int64_t SandboxFrameLimit(float frameTime);

}  // namespace Cragwatch::App

// The sandbox: a lit ground with walls, a few dozen boxes, a capsule steered with WASD or
// the arrow keys and followed by the camera, a particle burst on Space, its trail and sight
// cone. It shows the renderer working; F1 opens the debug overlay over it.
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterSandboxScene(Engine::SceneManager& scenes, const Options& options);

}  // namespace Cragwatch::App

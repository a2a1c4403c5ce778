// The scenes this executable knows, registered by name.
#pragma once

#include <string>

#include "app/cragwatch/Options.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterScenes(Engine::SceneManager& scenes, const Options& options);
std::string DefaultScene();

}  // namespace Cragwatch::App

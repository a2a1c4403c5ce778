// The scenes this executable knows, registered by name.
#pragma once

#include <cstdint>
#include <string>

#include "app/cragwatch/Options.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterScenes(Engine::SceneManager& scenes, const Options& options);
std::string DefaultScene();
// Frames a headless run of `scene` takes when no --frames is given (a scene that ends by
// itself may quit sooner).
int64_t DefaultHeadlessFrames(const std::string& scene, float frameTime);

}  // namespace Cragwatch::App

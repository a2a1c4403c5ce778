// The scenes this executable knows, registered by name.
#pragma once

#include <cstdint>
#include <string>

#include "app/cragwatch/Options.h"
#include "engine/core/Scene.h"
#include "framework/core/Ticker.h"

namespace Cragwatch::App {

// What a scene of this executable is built with: the options it was started with and the
// application's one clock (the authored "ticker" asset) every ticking behaviour uses.
struct SceneContext {
    const Options& options;
    Kestrune::Core::Ticker& ticker;
};

void RegisterScenes(Engine::SceneManager& scenes, const SceneContext& context);
std::string DefaultScene();
// Frames a headless run of `scene` takes when no --frames is given (a scene that ends by
// itself may quit sooner).
int64_t DefaultHeadlessFrames(const std::string& scene, float frameTime);

}  // namespace Cragwatch::App

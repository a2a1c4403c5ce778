#include "app/cragwatch/Scenes.h"

#include "app/cragwatch/HeartbeatScene.h"
#include "app/cragwatch/SandboxScene.h"
#include "app/cragwatch/UiGalleryScene.h"

namespace Cragwatch::App {

// One line per scene; each module's demo scene registers itself through its own function.
void RegisterScenes(Engine::SceneManager& scenes, const Options& options) {
    RegisterHeartbeatScene(scenes, options);
    RegisterSandboxScene(scenes, options);
    RegisterUiGalleryScene(scenes, options);
}

std::string DefaultScene() { return "heartbeat"; }

}  // namespace Cragwatch::App

#include "app/cragwatch/Scenes.h"

#include "app/cragwatch/HeartbeatScene.h"
#include "app/cragwatch/SandboxScene.h"
#include "app/cragwatch/SightPreviewScene.h"
#include "app/cragwatch/UiGalleryScene.h"

namespace Cragwatch::App {

// One line per scene; each module's demo scene registers itself through its own function.
void RegisterScenes(Engine::SceneManager& scenes, const Options& options) {
    RegisterHeartbeatScene(scenes, options);
    RegisterSandboxScene(scenes, options);
    RegisterSightPreviewScene(scenes, options);
    RegisterUiGalleryScene(scenes, options);
}

// The round, in a window and headless alike (headless, the autopilot plays it).
std::string DefaultScene() {
    return "sandbox";
}

int64_t DefaultHeadlessFrames(const std::string& scene, float frameTime) {
    return scene == "sandbox" ? SandboxFrameLimit(frameTime) : 600;
}

}  // namespace Cragwatch::App

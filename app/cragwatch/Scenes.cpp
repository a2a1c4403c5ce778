#include "app/cragwatch/Scenes.h"

#include "app/cragwatch/Run.h"
#include "app/cragwatch/SightPreviewScene.h"
#include "samples/gallery/UiGalleryScene.h"
#include "samples/heartbeat/HeartbeatScene.h"
#include "samples/sandbox/Sandbox.h"

namespace Cragwatch::App {

namespace {
// The round plays itself when nobody can play it (no display, --headless, a screenshot).
Sandbox::SandboxConfig SandboxFor(const SceneContext& context) {
    const Options& options = context.options;
    Sandbox::SandboxConfig config;
    config.ticker = &context.ticker;
    config.autopilot = options.headless || !options.screenshot.empty() || !HasDisplay();
    // Without a frame budget an unattended round ends the run.
    config.quitWhenOver = config.autopilot && !options.frames && options.screenshot.empty();
    config.silent = options.headless || !HasDisplay();
    return config;
}
}  // namespace

// One line per scene.
void RegisterScenes(Engine::SceneManager& scenes, const SceneContext& context) {
    Samples::RegisterHeartbeatScene(scenes, context.ticker);
    Sandbox::RegisterSandboxScene(scenes, SandboxFor(context));
    Samples::RegisterUiGalleryScene(scenes, context.ticker);
    RegisterSightPreviewScene(scenes, context.options);
}

// The game from its start: the first scene's launcher, the loading screen, then home.
std::string DefaultScene() {
    return "start";
}

int64_t DefaultHeadlessFrames(const std::string& scene, float frameTime) {
    return scene == "sandbox" ? Sandbox::SandboxFrameLimit(frameTime) : 600;
}

}  // namespace Cragwatch::App

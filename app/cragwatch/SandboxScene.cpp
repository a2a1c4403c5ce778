/*
 * Registers the "sandbox" scene with a config worked out once from the start options and the
 * display, then copied into the builder, so later builds of the scene reuse it.
 */
#include "app/cragwatch/SandboxScene.h"

#include <cmath>

#include "app/cragwatch/Run.h"
#include "app/cragwatch/sandbox/Sandbox.h"

namespace Cragwatch::App {

void RegisterSandboxScene(Engine::SceneManager& scenes, const SceneContext& context) {
    const Options& options = context.options;
    Sandbox::SandboxConfig config;
    config.ticker = &context.ticker;
    config.autopilot = options.headless || !options.screenshot.empty() || !HasDisplay();
    // Without a frame budget an unattended round ends the run.
    config.quitWhenOver = config.autopilot && !options.frames && options.screenshot.empty();
    config.silent = options.headless || !HasDisplay();
    scenes.Register("sandbox",
                    [config](Engine::Scene& scene) { Sandbox::BuildSandbox(scene, config); });
}

int64_t SandboxFrameLimit(float frameTime) {
    Sandbox::RoundSettings round;
    // Ten seconds of slack over the default round length, rounded up to whole frames; at 0.02 s
    // per frame the slack alone is 500 frames.
    return static_cast<int64_t>(std::ceil((round.duration + 10.f) / frameTime));
}

}  // namespace Cragwatch::App

#include "app/cragwatch/Scenes.h"

#include "app/cragwatch/Run.h"
#include "app/cragwatch/SightPreviewScene.h"
#include "engine/core/Application.h"
#include "game/home/HomeAutopilot.h"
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

namespace {
// Headless and unattended, the whole game plays itself from the start scene: the home screens
// by the home autopilot, each match by the match's own.
void PlayTheWholeGame(Engine::SceneManager& scenes, const SceneContext& context) {
    const Options& o = context.options;
    bool unattended = o.headless || (!HasDisplay() && o.screenshot.empty());
    if (!unattended || !o.chapter.empty() || !o.replay.empty()) return;
    if (!o.scene.empty() && o.scene != "start") return;
    int matches = o.matches.value_or(1);
    Kestrune::Core::Ticker* ticker = &context.ticker;
    scenes.sceneLoaded.Add([matches, ticker, &scenes, started = false](Engine::Scene& s) mutable {
        if (started || s.Name() != "start") return;
        started = true;
        Engine::SceneObject& o = s.CreateObject("HomeAutopilot");
        o.AddConfiguredComponent<Cragwatch::UI::HomeAutopilot>(
            [&](Cragwatch::UI::HomeAutopilot& a) {
                a.ticker = ticker;
                a.tick = true;
                a.matches = matches;
                a.finished = [] {
                    if (auto* app = Engine::Application::Current()) app->Quit();
                };
            });
        scenes.DontDestroyOnLoad(o);
    });
}
}  // namespace

// One line per scene.
void RegisterScenes(Engine::SceneManager& scenes, const SceneContext& context) {
    PlayTheWholeGame(scenes, context);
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
    // The whole game ends itself after its matches; the budget only stops one that hangs
    // (half an hour of game time per match, ten matches).
    if (scene == "start") return static_cast<int64_t>(18000.0 / frameTime);
    return scene == "sandbox" ? Sandbox::SandboxFrameLimit(frameTime) : 600;
}

}  // namespace Cragwatch::App

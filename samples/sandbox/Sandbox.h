// The sandbox round: the arena, scattered boxes (from the shared random generator), the
// goal zone, the player's capsule, the watcher, the view and the HUD, run by a
// RoundDirector. The same scene serves keyboard play and the autopilot.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Scene.h"
#include "framework/core/Ticker.h"
#include "samples/sandbox/Round.h"
#include "samples/sandbox/RoundDirector.h"

namespace Cragwatch::Sandbox {

struct SandboxConfig {
    // The application's clock (its one authored ticker) that the round's behaviours tick on.
    Kestrune::Core::Ticker* ticker = nullptr;
    RoundSettings round;
    int boxes = 6;
    bool autopilot = false;
    bool quitWhenOver = false;
    bool hud = true;
    // With no way to hear it (headless), sound mixes into the null device.
    bool silent = false;
    std::string sceneName = "sandbox";
};

void BuildSandbox(Engine::Scene& scene, const SandboxConfig& config);
// Registers the round as `config.sceneName`.
void RegisterSandboxScene(Engine::SceneManager& scenes, const SandboxConfig& config);
// Frames an unattended run may take at most: the round ends it well before.
int64_t SandboxFrameLimit(float frameTime);
// The round of a built sandbox scene, or nullptr.
RoundDirector* FindDirector(Engine::Scene& scene);

}  // namespace Cragwatch::Sandbox

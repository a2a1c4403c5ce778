// The sandbox round: the arena, scattered boxes (from the shared random generator), the
// goal zone, the player's capsule, the watcher, the view and the HUD, run by a
// RoundDirector. The same scene serves keyboard play and the autopilot.
#pragma once

#include "app/cragwatch/sandbox/Round.h"
#include "app/cragwatch/sandbox/RoundDirector.h"
#include "engine/core/Scene.h"
#include "framework/core/Ticker.h"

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
// The round of a built sandbox scene, or nullptr.
RoundDirector* FindDirector(Engine::Scene& scene);

}  // namespace Cragwatch::Sandbox

// A minimal scene that proves the loop runs: a ticking component that reports progress.
#pragma once

#include "engine/core/Scene.h"
#include "framework/core/Ticker.h"

namespace Cragwatch::Samples {

// Registers "heartbeat"; it ticks on `ticker`.
void RegisterHeartbeatScene(Engine::SceneManager& scenes, Kestrune::Core::Ticker& ticker);

}  // namespace Cragwatch::Samples

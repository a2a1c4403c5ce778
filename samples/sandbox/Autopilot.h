// The autopilot of headless runs: where the player heads next, planned on the navigation
// mesh. The nearest waiting box by path while there is room in the hands and time to bring
// it back; the goal when the hands are full, nothing is left to fetch, the boxes carried
// finish the round, or the clock says to turn back now.
#pragma once

#include <optional>

#include "engine/math/Math.h"
#include "samples/sandbox/Round.h"

namespace Cragwatch::Sandbox {

// Nothing when the round is over or no target can be reached.
std::optional<Engine::Vector3> AutopilotTarget(const Round& round, const Engine::Vector3& player,
                                               const Engine::Vector3& goal, float speed);

}  // namespace Cragwatch::Sandbox

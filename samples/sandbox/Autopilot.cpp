#include "samples/sandbox/Autopilot.h"

#include <limits>

#include "engine/navigation/NavigationSystem.h"

namespace Cragwatch::Sandbox {

using namespace Engine;

namespace {
// Walking distance, or infinity when there is no complete path.
float PathLength(const Vector3& from, const Vector3& to) {
    static NavMeshPath path;  // kept: its corners' storage is reused by every query
    if (!NavigationSystem::Instance().CalculatePath(from, to, path) ||
        path.status != NavMeshPathStatus::Complete)
        return std::numeric_limits<float>::infinity();
    return path.Length();
}
}  // namespace

std::optional<Vector3> AutopilotTarget(const Round& round, const Vector3& player,
                                       const Vector3& goal, float speed) {
    if (round.Over()) return std::nullopt;
    const int carried = static_cast<int>(round.Carried().size());
    const float margin = 2.f;  // seconds kept in hand for turns and the crowd
    float toGoal = carried > 0 ? PathLength(player, goal) : 0.f;
    bool full = carried >= round.Settings().carryLimit;
    bool enough = round.Delivered() + carried >= round.Settings().required;
    if (carried > 0 &&
        (full || enough || round.Waiting() == 0 || toGoal / speed + margin >= round.Remaining()))
        return goal;

    int best = -1;
    float bestLength = std::numeric_limits<float>::infinity();
    for (int b = 0; b < round.BoxCount(); ++b) {
        if (round.State(b) != BoxState::Waiting) continue;
        float length = PathLength(player, round.Home(b));
        if (length < bestLength) best = b, bestLength = length;
    }
    if (best < 0) return carried > 0 ? std::optional<Vector3>(goal) : std::nullopt;
    // A box is worth fetching only if it can still be brought to the goal in time.
    float back = PathLength(round.Home(best), goal);
    if ((bestLength + back) / speed + margin >= round.Remaining())
        return carried > 0 ? std::optional<Vector3>(goal) : std::nullopt;
    return round.Home(best);
}

}  // namespace Cragwatch::Sandbox

/*
 * Answers floor questions through the navigation mesh and spreads out characters that share a
 * spot.
 */
#include "game/match/launcher/Placement.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavigationSystem.h"

namespace Cragwatch {

bool OnFloor(const Engine::Vector3& p) {
    const Engine::NavigationSystem& nav = Engine::NavigationSystem::Instance();
    const Engine::NavMeshBuildSettings& bake = nav.Mesh().Settings();
    Engine::NavMeshHit hit;
    // With agent radius 0.3 and height 2 the reach is max(0.6, 1), so 1.
    return nav.SamplePosition(p, hit, std::max(bake.agentRadius * 2.f, bake.agentHeight * 0.5f));
}

Engine::Vector3 SettleOnFloor(const Engine::Vector3& from, const Engine::Vector3& p) {
    if (OnFloor(p) || !OnFloor(from)) return p;
    Engine::NavMeshHit edge;
    Engine::NavigationSystem::Instance().Raycast(from, p, edge);
    return edge.position;
}

Engine::Vector3 RingOffset(int k, float bodyRadius) {
    const float goldenAngle = 2.39996323f;
    // The square root keeps the spacing even as k grows: with body radius 0.5, k 1 lies 2 units
    // out and k 4 lies 4.
    const float distance = 4.f * bodyRadius * std::sqrt(static_cast<float>(k));
    const float angle = goldenAngle * static_cast<float>(k);
    return Engine::Vector3(distance * std::cos(angle), 0.f, distance * std::sin(angle));
}

}  // namespace Cragwatch

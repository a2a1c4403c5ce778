/*
 * Unpacks the data of a state change and picks stroll points. Empty data or another type gives
 * null, which callers have to check.
 */
#include "game/monsters/MonsterStates.h"

#include "engine/math/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/runners/Runner.h"

namespace Cragwatch::MonsterStates {

Characters::Character* DataCharacter(const std::any& data) {
    if (const auto* c = std::any_cast<Characters::Character*>(&data)) return *c;
    // any_cast matches only the exact stored type, so a Runner pointer is not found as a Character
    // pointer and needs its own try.
    if (const auto* r = std::any_cast<Runner*>(&data)) return *r;
    return nullptr;
}

Runner* DataRunner(const std::any& data) {
    if (const auto* r = std::any_cast<Runner*>(&data)) return *r;
    return dynamic_cast<Runner*>(DataCharacter(data));
}

Engine::Vector3 StrollTarget(const Engine::Vector3& center, float radius,
                             const Engine::Vector3& previous) {
    Engine::Vector2 u = Engine::Random::Shared().InsideUnitCircle();
    // The disc lies flat: with radius 4, u = (0.5, -0.25) shifts the centre by (2, 0, -1).
    Engine::Vector3 candidate = center + Engine::Vector3(u.x * radius, 0.f, u.y * radius);
    Engine::NavMeshHit hit;
    if (Engine::NavigationSystem::Instance().SamplePosition(candidate, hit, radius))
        return hit.position;
    return previous;
}

}  // namespace Cragwatch::MonsterStates

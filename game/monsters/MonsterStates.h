// Small steps the hunters' states share: reading a state change's data as a character or a
// runner, and a random stroll target sampled once on the navigation mesh.
#pragma once

#include <any>

#include "engine/math/Math.h"
#include "game/characters/Character.h"

namespace Cragwatch {

class Runner;

namespace MonsterStates {
// The character passed as state data, or none.
Characters::Character* DataCharacter(const std::any& data);
// The runner passed as state data, or none.
Runner* DataRunner(const std::any& data);
// A uniformly random point of the disc of `radius` around `center`, snapped to the nearest
// navigation-mesh point within `radius`; `previous` when none is that near.
Engine::Vector3 StrollTarget(const Engine::Vector3& center, float radius,
                             const Engine::Vector3& previous);
}  // namespace MonsterStates

}  // namespace Cragwatch

// Where the launcher puts the characters it spawns, on the walkable floor of the navigation
// mesh: spawn points drawn near a wall can fall beyond it, and a chapter that lists a monster
// kind more than once gives its copies one start pose.
#pragma once

#include "engine/math/Math.h"

namespace Cragwatch {

// Whether an agent warped to `p` lands on the floor (the reach a warp is granted).
bool OnFloor(const Engine::Vector3& p);

// `p` when it is on the floor; else the point where the floor ends on the straight way from
// `from` to `p`, so a point drawn beyond a wall or inside a block comes back to the open
// ground in front of it. `p` unchanged when `from` is off the floor too.
Engine::Vector3 SettleOnFloor(const Engine::Vector3& from, const Engine::Vector3& p);

// The k-th extra character around a shared spot (k from 1): a sunflower spiral whose rings
// are two bodies apart, so the first few stand close and none stands on another.
Engine::Vector3 RingOffset(int k, float bodyRadius);

}  // namespace Cragwatch

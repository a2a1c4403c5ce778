// The monsters' bodies: the humanoid rig in each monster's proportions with parts of its own
// bound to its bones, so each reads apart at a glance from above:
//   "Monster.Red"    the giant; its plain head is the mesh's second sub-mesh, so a one-entry
//                    material list hides it when the attack head takes its place
//   "Monster.Blue"   a broad brute with horns, shoulder pads and heavy fists
//   "Monster.Purple" a thin lurker with long claws and a ridge of back spines
//   "Monster.Orange" a round patroller with a belly, ear flaps and an antenna
//   "Monster.Green"  a hunched slow walker with a hump and back spikes
#pragma once

#include <string>

#include "engine/animation/AnimationGenerators.h"

namespace Cragwatch::Art {

// The body of `kind` ("Red", "Blue", ...) in `shape`; an unknown kind is the plain humanoid.
Engine::Body MonsterBody(const std::string& kind, const Engine::BodyShape& shape);
// Registers the "Monster.<kind>" body generators.
void RegisterMonsterArt();

}  // namespace Cragwatch::Art

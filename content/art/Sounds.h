// Synthesised sound effects and music (deterministic: the same call gives the same clip).
// Short mono clips at 44.1 kHz; the music loop is a few bars that repeat seamlessly.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"

namespace Cragwatch::Art {

enum class Ground { Grass, Metal, Dirt, Cement };

// `variant` picks one of a few takes (any int; wraps).
Engine::AudioClipPtr Footstep(Ground ground, int variant);
std::vector<Engine::AudioClipPtr> FootstepSet(Ground ground);  // four takes
Engine::AudioClipPtr Pickup();
Engine::AudioClipPtr Hit(int variant);
Engine::AudioClipPtr Laugh(int variant);
Engine::AudioClipPtr DeathCry(int variant);
Engine::AudioClipPtr Click();
Engine::AudioClipPtr ClockTick();
// 0: home theme, 1 and up: chapter themes.
Engine::AudioClipPtr MusicLoop(int theme);

}  // namespace Cragwatch::Art

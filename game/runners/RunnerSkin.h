// Dresses a spawned runner in a skin: its body colour on the skinned renderer and the
// skin's proportions on the body. Every skin shares one runner template.
#pragma once

#include "engine/core/SceneObject.h"
#include "game/progression/Skin.h"

namespace Cragwatch {

void ApplySkin(Engine::SceneObject& runner, const Skin& skin);

}  // namespace Cragwatch

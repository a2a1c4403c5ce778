// How the round is looked at: a camera following the player from behind and above, and
// the fog of war that darkens what the player's sight does not reach.
#pragma once

#include "app/cragwatch/sandbox/Level.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace Cragwatch::Sandbox {

// `sightMeshes` are drawn into the fog mask as seen areas, as children of the player.
void BuildView(Engine::Scene& scene, SandboxAssets& assets, Engine::SceneObject& player,
               std::initializer_list<Engine::Mesh*> sightMeshes);

}  // namespace Cragwatch::Sandbox

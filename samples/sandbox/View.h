// How the round is looked at: a camera following the player from behind and above, and
// the fog of war that darkens what the player's sight does not reach.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "framework/core/Ticker.h"
#include "samples/sandbox/Level.h"

namespace Cragwatch::Sandbox {

// `sightMeshes` are drawn into the fog mask as seen areas, as children of the player.
// The camera rig ticks on `ticker`.
void BuildView(Engine::Scene& scene, SandboxAssets& assets, Engine::SceneObject& player,
               Kestrune::Core::Ticker* ticker, std::initializer_list<Engine::Mesh*> sightMeshes);

}  // namespace Cragwatch::Sandbox

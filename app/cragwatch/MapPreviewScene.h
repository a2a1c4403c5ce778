// The map preview: the authored map set up for one chapter (--chapter ID, default the first
// chapter) and seen from above: open and closed zones, doors, tunnels, manholes, the goal with
// its boxes spawned and the monsters at their start poses. Nothing moves; it is for designers.
#pragma once

#include <string>

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

// Registers the scene "map" over the loaded content.
void RegisterMapPreviewScene(Engine::SceneManager& scenes, const Options& options,
                             const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App

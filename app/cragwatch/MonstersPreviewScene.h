// "monsters": the match map with every zone open and all five monsters doing their rounds:
// Red strolling about the goal with its task bubble, Blue and Green patrolling, Orange
// walking its drawn routes, Purple jumping between manholes, and a few AI runners to hunt.
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterMonstersPreviewScene(Engine::SceneManager& scenes, const Options& options,
                                  const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App

// "GameScene": one match of the current chapter (or --chapter), run by the GameLauncher.
// In a window the player steers with WASD/arrows and hides with Space; headless, or with
// --autoplay-like runs (a screenshot), the player's autopilot plays. Headless runs print the
// match's progress and end with the result line and a hash of the match state; --matches N
// plays N seeds in a row and prints a summary (and --report FILE.json writes it); --record
// keeps the player's input per frame and --replay plays it back.
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterGameScene(Engine::SceneManager& scenes, const Options& options,
                       const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App

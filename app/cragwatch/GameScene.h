// "GameScene": one match, authored in content/match/scenes/GameScene.json (the camera rig
// with the fog of war, the GameLauncher wired to its assets, the map and the match popups).
// The app adds what is about running it: which chapter and seed the match plays, the
// player's autopilot (headless, screenshots, --autoplay) and who answers the popups, the
// progress lines and result of a headless run, --matches series with their summary and
// --report, and --record/--replay (see app/cragwatch/match/).
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

// Call after the content's scenes are registered: it runs alongside the authored scene.
void RegisterGameScene(Engine::SceneManager& scenes, const Options& options,
                       const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App

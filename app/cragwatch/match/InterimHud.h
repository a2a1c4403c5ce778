// Interim: the older one-canvas match HUD, built here until the match's popups (the
// "gamePopups" template) are in the scene. Goes with them.
#pragma once

#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "framework/core/Ticker.h"
#include "game/hud/MatchHud.h"

namespace Cragwatch::App::Match {

UI::MatchHud* BuildInterimHud(Engine::Scene& scene, const Engine::Content::ContentDatabase& db,
                              Kestrune::Core::Ticker* ticker, Engine::Camera* camera);

}  // namespace Cragwatch::App::Match

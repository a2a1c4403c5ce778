// The runners preview: the match map set up for a chapter with its goal and boxes, the
// player's runner (WASD, arrows or the on-screen stick; Space hides in the box) and AI
// runners doing the same, and the chapter's monsters hunting them all.
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterRunnersPreviewScene(Engine::SceneManager& scenes, const Options& options,
                                 const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App

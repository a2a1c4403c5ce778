// "baked": a stage crowd of baked characters (idle, walking, cheering, some tinted toxic or
// powered up, one angry monster) drawn as instanced copies, beside the material effects: a
// sloshing juice tank, a bobbing crate, an outlined marker, and a masked monster seen
// through a wall while the wall hack is on.
#pragma once

#include "app/cragwatch/Options.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Scene.h"

namespace Cragwatch::App {

void RegisterBakedPreviewScene(Engine::SceneManager& scenes, const Options& options,
                               const Engine::Content::ContentDatabase& content);

}  // namespace Cragwatch::App

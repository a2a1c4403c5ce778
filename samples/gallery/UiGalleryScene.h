// The UI gallery: every UI element on one screen (labels with the game's Chinese strings,
// a rich-text line with colours and an inline coin, buttons, a toggle, fills, a sliced
// panel, a raw image, a fading canvas group, a scroll list, a grid, an input field) and a
// joystick (or WASD / arrows) that moves a marker.
#pragma once

#include "engine/core/Scene.h"
#include "framework/core/Ticker.h"

namespace Cragwatch::Samples {

// Registers "ui-gallery"; its behaviours tick on `ticker`.
void RegisterUiGalleryScene(Engine::SceneManager& scenes, Kestrune::Core::Ticker& ticker);

}  // namespace Cragwatch::Samples

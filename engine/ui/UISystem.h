// Hooks the UI into the frame: the event system dispatches pointer events at the end of
// the input phase (after the window handed Input its events), canvases lay out and build
// their meshes in the UI layout phase. Input learns from the event system which presses
// start over UI.
#pragma once

#include "engine/core/Application.h"

namespace Engine::UI {

struct UISystem {
    static void Install(Application& app);
};

}  // namespace Engine::UI

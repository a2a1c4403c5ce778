// Hooks the UI into the frame: SDL events reach Input in the input phase (after the window
// polled them; an SDL event watch collects them as they are queued), the event
// system dispatches pointer events at the end of the input phase, canvases lay out and
// build their meshes in the UI layout phase, and the UI renderer draws them over the
// cameras. Input learns from the event system which presses start over UI, and projects
// fingers into the world through the main camera.
#pragma once

#include "engine/core/Application.h"

namespace Engine::UI {

struct UISystem {
    // Once per application; a second call does nothing.
    static void Install(Application& app);
    static void Uninstall();
};

}  // namespace Engine::UI

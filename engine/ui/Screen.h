// The screen as the UI sees it: size in pixels and the safe area (the part not covered
// by notches or rounded corners). The window code keeps it current; tests set it.
#pragma once

#include "engine/math/Math.h"

namespace Engine::UI {

class Screen {
public:
    static Vector2 Size();
    static void SetSize(Vector2 pixels);
    // In pixels, origin bottom-left; the whole screen unless insets were set.
    static Rect SafeArea();
    // Insets in pixels from each edge.
    static void SetSafeAreaInsets(float left, float bottom, float right, float top);
    // Bumped on every change, so fitters know when to look again.
    static uint64_t Revision();
};

}  // namespace Engine::UI

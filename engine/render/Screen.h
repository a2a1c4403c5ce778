// The size of the output in pixels (the window's drawable, the offscreen image, or a fixed
// size on the null backend), written by the window and read by cameras and the UI.
#pragma once

namespace Engine {

class Screen {
public:
    static int Width() { return S().width; }
    static int Height() { return S().height; }
    // Drawable pixels per window point (high-DPI displays give more than 1).
    static float Scale() { return S().scale; }
    static void Set(int width, int height, float scale = 1.f) {
        S().width = width > 0 ? width : 1;
        S().height = height > 0 ? height : 1;
        S().scale = scale > 0.f ? scale : 1.f;
    }

private:
    struct State {
        int width = 1280;
        int height = 720;
        float scale = 1.f;
    };
    static State& S() {
        static State s;
        return s;
    }
};

}  // namespace Engine

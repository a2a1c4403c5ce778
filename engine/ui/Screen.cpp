/*
 * Holds one process-wide screen state: the size and the insets change only through setters that
 * clamp their input and raise the revision when a value really differs.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

namespace Engine::UI {

namespace {
struct State {
    Vector2 size{1280.f, 720.f};
    Vector4 insets{0.f};  // left, bottom, right, top
    // Starts at 1, so a reader that begins with 0 sees a change on its first look.
    uint64_t revision = 1;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

Vector2 Screen::Size() {
    return S().size;
}

void Screen::SetSize(Vector2 pixels) {
    pixels = glm::max(pixels, Vector2(1.f));
    if (pixels == S().size) return;
    S().size = pixels;
    ++S().revision;
}

Rect Screen::SafeArea() {
    const State& s = S();
    // Insets wider than the screen give 0, not a negative width; 1280 with 40 left and 40 right
    // gives 1200.
    float w = std::max(0.f, s.size.x - s.insets.x - s.insets.z);
    float h = std::max(0.f, s.size.y - s.insets.y - s.insets.w);
    return {s.insets.x, s.insets.y, w, h};
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
    Vector4 v(std::max(0.f, left), std::max(0.f, bottom), std::max(0.f, right), std::max(0.f, top));
    if (v == S().insets) return;
    S().insets = v;
    ++S().revision;
}

uint64_t Screen::Revision() {
    return S().revision;
}

}  // namespace Engine::UI

/*
 * Converts between screen points and UI rectangles by intersecting a ray with the rectangle's
 * plane, and fits a rectangle to the screen's safe area. The containment test builds on the
 * local-point conversion, which builds on the world-point one, so a failure in the lowest step
 * passes up as false.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/Screen.h"

namespace Engine::UI {

Vector2 RectTransformUtility::WorldToScreenPoint(const ScreenCamera* cam, const Vector3& world) {
    if (!cam) return Vector2(world);
    return Vector2(cam->WorldToScreenPoint(world));
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen,
                                                              const ScreenCamera* cam,
                                                              Vector3& world) {
    Vector3 origin, dir;
    if (cam) {
        cam->ScreenPointToRay(screen, origin, dir);
    } else {
        // Without a camera, world x and y are screen coordinates, so the ray runs straight along
        // z; a hit behind z = -1000 is refused below.
        origin = {screen.x, screen.y, -1000.f};
        dir = {0.f, 0.f, 1.f};
    }
    const SceneObject& o = rect.Owner();
    Vector3 n = o.Rotation() * Vec3::Forward;
    float denom = glm::dot(n, dir);
    // The plane is seen edge-on, and the division below would blow up.
    if (std::abs(denom) < 1e-8f) return false;
    float t = glm::dot(o.Position() - origin, n) / denom;
    if (t < 0.f) return false;
    world = origin + dir * t;
    return true;
}

// Tests the plane, not the bounds: a point outside the rectangle still succeeds. The result is
// relative to the pivot.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen,
                                                              const ScreenCamera* cam,
                                                              Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
    local = Vector2(rect.Owner().InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const ScreenCamera* cam) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, cam, local) &&
           rect.GetRect().Contains(local);
}

void SafeAreaFitter::CanvasUpdate() {
    if (seen_ == Screen::Revision()) return;
    Apply();
}

void SafeAreaFitter::Apply() {
    seen_ = Screen::Revision();
    Vector2 size = Screen::Size();
    Rect safe = Screen::SafeArea();
    RectTransform& rt = RectOf(Owner());
    // Anchors are fractions: a safe area from y 100 to 1900 on a screen 2000 high gives 0.05 and
    // 0.95. The zero size delta and position then make the rectangle match them exactly.
    rt.SetAnchors(safe.Min() / size, safe.Max() / size);
    rt.SetSizeDelta(Vector2(0.f));
    rt.SetAnchoredPosition(Vector2(0.f));
}

}  // namespace Engine::UI

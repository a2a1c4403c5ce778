/*
 * Keeps a registry of enabled cameras and does the maths that takes points between world, viewport
 * and screen space. OnEnable and OnDisable maintain the registry, from which AllCameras builds its
 * sorted list and Main picks one camera. Matrices and conversions are computed from the current
 * fields and the owner's pose at each call, so no cached value can go stale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {
// Non-owning pointers, so a camera must leave the list before it dies. A function-local static is
// built on first use, whatever the start-up order of other statics.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> r;
    return r;
}
uint64_t& Counter() {
    static uint64_t c = 0;
    return c;
}
}  // namespace

Camera::Camera() : order_(++Counter()) {}

}  // namespace Engine

// The names stand in the order of the enumerators. The specialisation comes before Fields because
// it must be declared before a use that would instantiate it.
template <>
struct Engine::EnumNames<Engine::CameraClearFlags> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
        return names;
    }
};

namespace Engine {

void Camera::Fields(FieldVisitor& f) {
    f("orthographic", orthographic);
    f("fieldOfView", fieldOfView);
    f("orthographicSize", orthographicSize);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("clearFlags", clearFlags);
    f("backgroundColor", backgroundColor);
    // The mask goes through a signed 64-bit copy, so 0xffffffff is visited as 4294967295, not -1.
    // Copying it back lets a visitor that writes fields change the mask.
    int64_t mask = cullingMask;
    f("cullingMask", mask);
    cullingMask = static_cast<uint32_t>(mask);
    f("depth", depth);
    f("rect", rect);
}
// Erasing a pointer that is not in the list does nothing, so this is harmless after OnDisable has
// already run.
Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// The search keeps a camera from being listed, and so returned by AllCameras, twice.
void Camera::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (auto* c : Registry())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Creation order breaks ties, so the order is total and a plain sort is stable enough.
    std::sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
    });
}

Camera* Camera::Main() {
    // The first of AllCameras() that draws to the screen, found without building the list:
    // the UI asks for it several times a frame.
    Camera* best = nullptr;
    for (auto* c : Registry()) {
        if (!c->IsActiveAndEnabled() || c->TargetTexture()) continue;
        // Same order as the sort in AllCameras. Cameras created with depths 0, 0 and -1: the first
        // is taken, the second loses the tie on order_, the third wins on depth.
        if (!best || c->depth < best->depth ||
            (c->depth == best->depth && c->order_ < best->order_))
            best = c;
    }
    return best;
}

RenderTexture* Camera::TargetTexture() const {
    return target_.Get();
}
void Camera::SetTargetTexture(RenderTexture* t) {
    target_.Reset(t);
}
void Camera::SetReplacementShader(Shader* shader, std::string tag) {
    replacement_.Reset(shader);
    replacementTag_ = std::move(tag);
}
void Camera::ResetReplacementShader() {
    replacement_.Reset();
    replacementTag_.clear();
}
Shader* Camera::ReplacementShader() const {
    return replacement_.Get();
}
void Camera::SetPostProcess(Material* m) {
    post_.Reset(m);
}
Material* Camera::PostProcess() const {
    return post_.Get();
}

// order_ stays as well, so a copy with equal depth still ranks by its own creation.
void Camera::CopyFrom(const Camera& o) {
    orthographic = o.orthographic;
    fieldOfView = o.fieldOfView;
    orthographicSize = o.orthographicSize;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    cullingMask = o.cullingMask;
    depth = o.depth;
    rect = o.rect;
}

// A rect width of 0.5 on a 1920 pixel target gives 960. The minimum of 1 keeps Aspect from
// dividing by zero when the rectangle rounds to nothing.
int Camera::PixelWidth() const {
    int w = target_ ? target_->Width() : Screen::Width();
    return std::max(1, static_cast<int>(std::lround(w * rect.width)));
}
int Camera::PixelHeight() const {
    int h = target_ ? target_->Height() : Screen::Height();
    return std::max(1, static_cast<int>(std::lround(h * rect.height)));
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

// Built from position and rotation alone, so the owner's scale never distorts the view.
Matrix4 Camera::WorldToCameraMatrix() const {
    const SceneObject& o = Owner();
    Matrix4 m = glm::translate(Matrix4(1.f), o.Position()) * glm::mat4_cast(o.Rotation());
    return glm::inverse(m);
}

Matrix4 Camera::ProjectionMatrix() const {
    // Keeps the depth range from being empty or inverted: near 10 with far 5 gives a far plane of
    // 10.001.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(fieldOfView * Deg2Rad, Aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = ProjectionMatrix() * view;
    // A point in the camera's plane has a perspective w of 0, and the tiny substitute avoids
    // dividing by it. Behind the camera w is negative and x and y come out mirrored, so check the
    // sign of z before using them.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

// With rect.x and rect.width both 0.5 on a 1920 pixel target, viewport x 0.5 becomes 960 + 0.5 *
// 960 = 1440.
Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    float fullW = static_cast<float>(target_ ? target_->Width() : Screen::Width());
    float fullH = static_cast<float>(target_ ? target_->Height() : Screen::Height());
    return {rect.x * fullW + v.x * PixelWidth(), rect.y * fullH + v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    float fullW = static_cast<float>(target_ ? target_->Width() : Screen::Width());
    float fullH = static_cast<float>(target_ ? target_->Height() : Screen::Height());
    return {(s.x - rect.x * fullW) / PixelWidth(), (s.y - rect.y * fullH) / PixelHeight(), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes the projection without inverting a matrix. In perspective the half height at distance d
// is d * tan(fov / 2): at 60 degrees and d = 10 the top edge lies about 5.77 units above the axis.
// An orthographic view has the same extent at every distance.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f, d = v.z;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * Aspect(), ny * orthographicSize, d};
    } else {
        float t = std::tan(fieldOfView * Deg2Rad * 0.5f);
        local = {nx * t * Aspect() * d, ny * t * d, d};
    }
    const SceneObject& o = Owner();
    return o.Position() + o.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

// The ray starts on the near plane. In perspective a second point, one unit deeper under the same
// pixel, gives the direction; orthographic rays all run parallel to the view axis.
Ray Camera::ScreenPointToRay(const Vector2& s) const {
    Vector3 a = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
    Vector3 b = ScreenToWorldPoint({s.x, s.y, nearClipPlane + 1.f});
    if (orthographic) return {a, Owner().Forward()};
    return {a, Normalized(b - a)};
}

}  // namespace Engine

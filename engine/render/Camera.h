// Camera component: what one view of the scene draws and where. Cameras render in
// ascending depth; each draws the renderers whose object layer is in its culling mask,
// into its target texture or the screen. View space is left-handed like the world: the
// camera looks along its +Z, +X is screen right, +Y screen up. Screen points are in pixels
// from the bottom-left corner; viewport points run 0..1 across the camera's rectangle; the
// z of a projected point is the distance along the view axis (negative: behind).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace Engine {

class RenderTexture;
class Material;
class Shader;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees
    float orthographicSize = 5.f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    uint32_t cullingMask = 0xffffffffu;  // bit n: layer n
    float depth = 0.f;
    Rect rect{0.f, 0.f, 1.f, 1.f};  // normalised viewport

    RenderTexture* TargetTexture() const;
    void SetTargetTexture(RenderTexture* t);
    // Draws each matching renderer with `shader` instead of its own when the material's
    // shader has the same value for tag `tag` (every renderer when `tag` is empty).
    void SetReplacementShader(Shader* shader, std::string tag);
    void ResetReplacementShader();
    Shader* ReplacementShader() const;
    const std::string& ReplacementTag() const { return replacementTag_; }
    // After rendering, the image goes to the output through `material` (a full-screen pass,
    // source bound as "_MainTex"); nullptr turns it off.
    void SetPostProcess(Material* material);
    Material* PostProcess() const;
    // Copies every setting (not the target, replacement or post process) from `other`.
    void CopyFrom(const Camera& other);

    // Pixel size of what the camera draws into (target texture or screen, times rect).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4 WorldToCameraMatrix() const;
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;  // z: distance
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;      // z: distance
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    // Raised after this camera has rendered its image (also on the null backend).
    Event<Camera&> postRender;

    // Enabled cameras in render order (depth, then creation).
    static std::vector<Camera*> AllCameras();
    // The same into `out` (cleared first; its capacity is reused).
    static void AllCameras(std::vector<Camera*>& out);
    // The first enabled camera that draws to the screen, or nullptr.
    static Camera* Main();

    void Fields(FieldVisitor& f) override;
    std::string TypeName() const override { return "Camera"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<RenderTexture> target_;
    Ref<Shader> replacement_;
    std::string replacementTag_;
    Ref<Material> post_;
    uint64_t order_;
};

}  // namespace Engine

// Draws the canvases through the renderer's quad batch, after the cameras: world-space,
// then camera, then overlay canvases, each in sorting order. Glyph atlas pages become
// single-channel textures, uploaded again only when a page changed; sprite and raw image
// textures are looked up by the id Register() gave them. Camera canvases are projected to
// the screen on the CPU and drawn over the scene. World-space canvases are drawn inside their
// viewing camera's pass (DrawWorld, after the scene, before its post-process) with the depth
// of each corner, tested against the scene: a label behind a wall is hidden and the fog
// darkens it like the ground around it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

// A render camera seen through the canvas camera interface.
class CameraView : public ScreenCamera {
public:
    explicit CameraView(Engine::Camera& camera) : camera_(&camera) {}
    Vector3 WorldToScreenPoint(const Vector3& world) const override;
    Vector3 ScreenToWorldPoint(const Vector2& screen, float distance) const override;
    void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& dir) const override;
    Quaternion Rotation() const override;
    Vector2 PixelSize() const override;
    Matrix4 ViewProjection() const override;
    Engine::Camera* Get() const { return camera_.Get(); }

private:
    Ref<Engine::Camera> camera_;
};

class UIRenderer {
public:
    static UIRenderer& Instance();
    ~UIRenderer();

    // An id sprites and raw images can name; the texture is not owned.
    TextureId Register(Engine::Texture& texture);
    Engine::Texture* Lookup(TextureId id);
    // Every screen-space canvas, onto the output bound now. World-space canvases too where
    // there is no GPU (so the null backend counts the same quads).
    void Draw();
    // The world-space canvases seen through `camera` (their worldCamera, else the main
    // camera), depth-tested against what the camera drew.
    void DrawWorld(Engine::Camera& camera);
    size_t LastWorldQuads() const { return lastWorldQuads_; }
    int LastDrawCalls() const { return lastDraws_; }
    size_t LastQuads() const { return lastQuads_; }
    // Drops the GL-side textures (the window is going away).
    void Release();

private:
    UIRenderer();
    void SyncAtlas();
    Engine::Material* MaterialFor(UIShader s);
    Engine::Material* DepthMaterialFor(UIShader s);
    // Appends the canvas' quads; `depthOf` set: through the camera with each corner's depth.
    void AddCanvas(class Canvas& c, ScreenCamera* cam, bool withDepth, Engine::QuadBatch& into);
    // What the batch is built from, as a hash; `projected` says a canvas follows a camera.
    uint64_t Signature(const std::vector<class Canvas*>& canvases, bool& projected);
    std::unique_ptr<Engine::QuadBatch> batch_;
    std::unique_ptr<Engine::Material> text_, grey_, textGrey_;
    std::unique_ptr<Engine::QuadBatch> worldBatch_;
    std::unique_ptr<Engine::Material> depthPlain_, depthText_, depthGrey_, depthTextGrey_;
    size_t lastWorldQuads_ = 0;
    std::vector<std::unique_ptr<Engine::Texture>> pages_;
    std::vector<uint64_t> pageRevisions_;
    std::map<TextureId, Ref<Engine::Texture>> textures_;
    TextureId next_ = 1;
    int lastDraws_ = 0;
    size_t lastQuads_ = 0;
    uint64_t lastSignature_ = 0;
    bool lastValid_ = false;
};

}  // namespace Engine::UI

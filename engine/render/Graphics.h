// The frame renderer: each frame it runs a camera pass for every enabled camera in depth
// order (cull, sort, draw in instanced runs, post-process), then the overlay hooks (UI,
// debug) over the output, timing the whole on the CPU and, where the driver can, the GPU.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/render/FrameUniforms.h"
#include "engine/render/Properties.h"

namespace Engine {

class Camera;
class Material;
class Mesh;
class RenderTexture;
class Shader;
class Texture;

class Graphics {
public:
    // The renderer of the running application (created by the first call).
    static Graphics& Instance();

    // Draws every camera and the overlay hooks. Called in the render phase.
    void RenderFrame();
    // Where cameras without a target texture draw: the window (nullptr) or an offscreen image.
    void SetScreenTarget(RenderTexture* target);
    RenderTexture* ScreenTarget() const;
    // Binds the output (screen target or window) with a full viewport.
    void BindScreen();

    // Values every material sees when neither it nor the renderer sets them
    // ("_CameraNormalsTexture" and the like).
    PropertySet& Globals() { return globals_; }
    void SetGlobalTexture(std::string_view name, Texture* t) { globals_.SetTexture(name, t); }
    void SetGlobalFloat(std::string_view name, float v) { globals_.SetFloat(name, v); }
    void SetGlobalVector(std::string_view name, const Vector4& v) { globals_.SetVector(name, v); }
    Lighting& Light() { return light_; }
    // Runs of one material and mesh draw as one instanced call (on by default).
    void SetInstancing(bool on) { instancing_ = on; }
    bool Instancing() const { return instancing_; }
    // Nobody sees the output (a headless run): frames skip the cameras and the overlay,
    // which only feed the picture (culling, sorting, mesh building), and count nothing.
    void SetOutputUnseen(bool unseen) { outputUnseen_ = unseen; }
    bool OutputUnseen() const { return outputUnseen_; }
    // Something opaque covers the whole screen this frame (set by the UI each frame): the
    // cameras are skipped, the overlay alone is drawn, over black.
    void SetScreenCovered(bool covered) { screenCovered_ = covered; }
    bool ScreenCovered() const { return screenCovered_; }
    // GPU time through timer queries (FrameStats::gpuMs), off unless someone reads it: each
    // query costs the driver work and memory every frame.
    void SetGpuTiming(bool on) { gpuTiming_ = on; }
    bool GpuTiming() const { return gpuTiming_; }

    // Draws `source` (as "_MainTex") through `material` over all of `target` (nullptr: the
    // output); `pass` -1 draws every pass.
    void Blit(Texture* source, RenderTexture* target, Material* material, int pass = -1);
    // Draws one mesh now with the current camera matrices (for overlays and tools).
    void DrawMeshNow(Mesh& mesh, const Matrix4& model, Material& material, int submesh = 0,
                     const PropertySet* block = nullptr);

    // After the cameras, before present: the UI and the debug overlay draw here.
    Event<> overlay;
    // Inside each camera's pass, after its scene and before its post-process, with its target
    // and depth bound: world-space UI draws here, hidden by what stands in front of it.
    Event<Camera&> sceneDrawn;
    // Raised at the end of every rendered frame with its stats.
    const FrameStats& Stats() const { return stats_; }
    const FrameStats& LastStats() const { return last_; }

    // Shared simple textures.
    Texture& WhiteTexture();
    Texture& BlackTexture();

    // Frees GL objects the renderer owns (the window calls it before the context goes).
    void ReleaseGpu();

    ~Graphics();

private:
    Graphics();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PropertySet globals_;
    Lighting light_;
    bool instancing_ = true;
    bool outputUnseen_ = false;
    bool screenCovered_ = false;
    bool gpuTiming_ = false;
    FrameStats stats_;
    FrameStats last_;
};

}  // namespace Engine

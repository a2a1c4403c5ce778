/*
 * Renders one camera from clear to post-process, sharing the frame's uniforms, state cache and
 * statistics through the DrawContext. Render chooses the framebuffer, fills the uniforms for this
 * view, then has the queue gather, sort and submit before the image is post-processed. Without GL
 * the direct GL calls are skipped, while the queue and the events still run.
 */
#include "engine/render/CameraPass.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine {

// Defined here, where RenderTexture is complete, because the header only declares it and
// unique_ptr needs the full type to delete it.
CameraPass::CameraPass() = default;
CameraPass::~CameraPass() = default;

void CameraPass::Release() {
    postTarget_.reset();
}

void CameraPass::Clear(DrawContext& ctx, const Camera& cam) {
    if (!Gl::Available()) return;
    GLbitfield bits = 0;
    if (cam.clearFlags == CameraClearFlags::SolidColor ||
        cam.clearFlags == CameraClearFlags::Skybox) {
        const Color& c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        bits |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return;
    // Clears obey the write masks: open them all first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClear(bits);
    // The masks were changed behind the state cache's back, so it must forget what it believes is
    // set.
    ctx.state.Invalidate();
}

void CameraPass::Render(Graphics& g, DrawContext& ctx, Camera& cam, RenderTexture* screen,
                        int64_t frame) {
    FrameStats& stats = *ctx.stats;
    ++stats.cameras;
    RenderTexture* out = cam.TargetTexture();
    if (!out) out = screen;
    Material* post = cam.PostProcess();
    int fullW = out ? out->Width() : Screen::Width();
    int fullH = out ? out->Height() : Screen::Height();
    RenderTexture* drawInto = out;
    // Static, so the string is not built again for each camera.
    static const std::string tag = PostProcessTag;
    const bool inPlace =
        post && post->GetShader() && post->GetShader()->Tag(tag) == PostProcessInPlace;
    const int vx = static_cast<int>(std::lround(cam.rect.x * fullW));
    const int vy = static_cast<int>(std::lround(cam.rect.y * fullH));
    // An intermediate image is needed only when the material reads the finished picture as a
    // source. It has the full output size, so the camera's rectangle keeps the same pixel position
    // in it, and it is kept until the size changes.
    if (post && !inPlace) {
        if (!postTarget_ || postTarget_->Width() != fullW || postTarget_->Height() != fullH)
            postTarget_ =
                std::make_unique<RenderTexture>(fullW, fullH, 24, TextureFormat::RGBA8, "post");
        drawInto = postTarget_.get();
    }
    FrameUniforms& u = ctx.uniforms;
    u.targetW = fullW;
    u.targetH = fullH;
    if (Gl::Available()) {
        ctx.PrepareGpu();
        glBindFramebuffer(GL_FRAMEBUFFER, drawInto ? drawInto->Framebuffer() : 0);
        glViewport(vx, vy, cam.PixelWidth(), cam.PixelHeight());
        // A partial viewport clears and draws only its own rectangle.
        if (cam.rect.x != 0.f || cam.rect.y != 0.f || cam.rect.width != 1.f ||
            cam.rect.height != 1.f) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, cam.PixelWidth(), cam.PixelHeight());
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    Clear(ctx, cam);
    u.view = cam.WorldToCameraMatrix();
    u.proj = cam.ProjectionMatrix();
    u.viewProj = u.proj * u.view;
    u.cameraPos = cam.Owner().Position();
    // Reset for each camera before Gather receives the uniforms; the tiles are built from them
    // afterwards and must be ready before Submit draws.
    u.blobCount = 0;

    queue_.Gather(cam, frame, u, stats);
    u.BuildBlobTiles(vx, vy, cam.PixelWidth(), cam.PixelHeight(), fullW, fullH);
    queue_.Sort();
    queue_.Submit(ctx, g.Instancing());
    if (!g.sceneDrawn.Empty()) {
        g.sceneDrawn.Invoke(cam);
        // Listeners may have made GL calls of their own, so cached state cannot be relied on after
        // them.
        ctx.state.Invalidate();
    }

    // In place, the pass covers the camera's own rectangle only (the scissor stays on).
    if (post && inPlace) g.Blit(nullptr, out, post);
    // Scissoring also limits blits and later clears, so it ends before the copy from the
    // intermediate image.
    if (Gl::Available()) glDisable(GL_SCISSOR_TEST);
    if (post && !inPlace) g.Blit(postTarget_.get(), out, post);
    cam.postRender.Invoke(cam);
}

}  // namespace Engine

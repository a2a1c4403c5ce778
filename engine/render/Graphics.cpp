/*
 * Runs the frame around one shared DrawContext: camera passes first, then the overlay hooks over
 * the bound output, with stats and timing gathered along the way. Blit and DrawMeshNow go through
 * the same context, so their draws use its current uniforms and add to the same counters. The
 * context points at stats_, light_ and globals_ inside Graphics, so changes to those reach the
 * next draw without being passed along.
 */
#include "engine/render/Graphics.h"

#include <chrono>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPass.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Gl.h"
#include "engine/render/GpuTimer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
// One triangle larger than the screen covers it without a diagonal seam. Positions run from -1 to
// 3 while UVs run from 0 to 2, so the visible corner (1, 1) gets UV (1, 1).
std::unique_ptr<Mesh> FullscreenTriangle() {
    auto m = std::make_unique<Mesh>("fullscreen triangle");
    m->SetVertices({{-1.f, -1.f, 0.f}, {-1.f, 3.f, 0.f}, {3.f, -1.f, 0.f}});
    m->SetUVs(0, {{0.f, 0.f}, {0.f, 2.f}, {2.f, 0.f}});
    m->SetTriangles({0, 1, 2});
    return m;
}

std::unique_ptr<Texture> Plain(const Color& c, const char* name) {
    auto t = std::make_unique<Texture>(2, 2, TextureFormat::RGBA8, name);
    t->Fill(c);
    return t;
}
}  // namespace

struct Graphics::Impl {
    Ref<RenderTexture> screenTarget;
    std::vector<Camera*> cameras;
    std::unique_ptr<Mesh> fullscreen;
    std::unique_ptr<Texture> white, black;
    std::unique_ptr<Material> copyMaterial;
    DrawContext context;
    CameraPass cameraPass;
    GpuTimer timer;
    PropertySet blitBlock;  // reused: a blit per frame must not allocate
};

Graphics& Graphics::Instance() {
    static Graphics g;
    return g;
}

Graphics::Graphics() : impl_(std::make_unique<Impl>()) {
    impl_->white = Plain(Color::White(), "white");
    impl_->black = Plain(Color::Black(), "black");
    impl_->fullscreen = FullscreenTriangle();
    DrawContext& c = impl_->context;
    c.stats = &stats_;
    c.uniforms.light = &light_;
    c.uniforms.globals = &globals_;
    c.uniforms.fallbackTexture = impl_->white.get();
}

// Defaulted here because unique_ptr needs the complete Impl to destroy it.
Graphics::~Graphics() = default;

Texture& Graphics::WhiteTexture() {
    return *impl_->white;
}
Texture& Graphics::BlackTexture() {
    return *impl_->black;
}

void Graphics::SetScreenTarget(RenderTexture* t) {
    impl_->screenTarget.Reset(t);
}
RenderTexture* Graphics::ScreenTarget() const {
    return impl_->screenTarget.Get();
}

// Replaces the white and black textures with new objects, so references obtained earlier from
// WhiteTexture or BlackTexture must not be used afterwards. The copy material is made again by the
// next Blit that needs it.
void Graphics::ReleaseGpu() {
    Impl& im = *impl_;
    im.context.Release();
    im.cameraPass.Release();
    im.timer.Release();
    im.copyMaterial.reset();
    // The shared meshes and textures rebuild their GL side on the next bind.
    im.white = Plain(Color::White(), "white");
    im.black = Plain(Color::Black(), "black");
    // The context holds a plain pointer to the old white texture, so it has to be set again.
    im.context.uniforms.fallbackTexture = im.white.get();
    im.fullscreen = FullscreenTriangle();
    BuiltinShaders::ReleaseGpu();
}

void Graphics::BindScreen() {
    if (!Gl::Available()) return;
    RenderTexture* t = impl_->screenTarget.Get();
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->Framebuffer() : 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    impl_->context.uniforms.targetW = Screen::Width();
    impl_->context.uniforms.targetH = Screen::Height();
}

void Graphics::RenderFrame() {
    // Cleared in place, because the context counts through a pointer to this object.
    stats_ = {};
    // Both conditions are needed: with a GL context the frame is drawn even if marked unseen.
    if (outputUnseen_ && !Gl::Available()) {
        last_ = stats_;
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    Impl& im = *impl_;
    im.context.PrepareGpu();
    // Begin and End must see the same answer, or a query would be ended that was never begun, or
    // left open.
    const bool timing = gpuTiming_;  // the overlay may turn it on mid-frame
    if (timing) im.timer.Begin();
    int64_t frame = Time::FrameCount();
    Camera::AllCameras(im.cameras);
    // Emptying the list also triggers the black clear below.
    if (screenCovered_) im.cameras.clear();
    for (Camera* c : im.cameras)
        im.cameraPass.Render(*this, im.context, *c, im.screenTarget.Get(), frame);
    BindScreen();
    if (im.cameras.empty() && Gl::Available()) {
        // Nothing draws the screen: show black rather than last frame's leftovers.
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The overlay starts from identity matrices and no blobs rather than those of the last camera.
    im.context.uniforms.ResetCamera();
    overlay.Invoke();
    // The hooks may have changed GL state behind the cache, so nothing it remembers can be relied
    // on.
    im.context.state.Invalidate();
    if (timing) im.timer.End();
    // This is the time of an earlier frame, while cpuMs below belongs to this one and includes the
    // overlay.
    stats_.gpuMs = timing ? im.timer.LastMs() : -1.0;
    stats_.cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    last_ = stats_;
}

// A null material means a plain copy. The target's framebuffer, viewport and size uniforms stay
// set afterwards, so a caller that goes on drawing elsewhere must bind its own target again.
void Graphics::Blit(Texture* source, RenderTexture* target, Material* material, int pass) {
    Impl& im = *impl_;
    if (!material) {
        if (!im.copyMaterial)
            im.copyMaterial =
                std::make_unique<Material>(&BuiltinShaders::Get(BuiltinShader::Blit), "copy");
        material = im.copyMaterial.get();
    }
    Shader* shader = material->GetShader();
    if (!shader) return;
    RenderTexture* out = target ? target : im.screenTarget.Get();
    int w = out ? out->Width() : Screen::Width();
    int h = out ? out->Height() : Screen::Height();
    static const PropertyId mainTex = PropertyToId("_MainTex");
    // The block is looked up before the material, so source wins over a _MainTex set on the
    // material.
    im.blitBlock.SetTexture(mainTex, source);
    Matrix4 id(1.f);
    im.context.uniforms.targetW = w;
    im.context.uniforms.targetH = h;
    if (Gl::Available()) {
        im.context.PrepareGpu();
        glBindFramebuffer(GL_FRAMEBUFFER, out ? out->Framebuffer() : 0);
        glViewport(0, 0, w, h);
    }
    im.context.Draw(*shader, *material, *im.fullscreen, 0, &im.blitBlock, &id, 1, pass);
}

// Draws into whatever target is bound, and does nothing when the material has no shader.
void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4& model, Material& material, int submesh,
                           const PropertySet* block) {
    if (auto* s = material.GetShader())
        impl_->context.Draw(*s, material, mesh, submesh, block, &model, 1);
}

}  // namespace Engine

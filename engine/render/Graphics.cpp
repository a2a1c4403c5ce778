#include "engine/render/Graphics.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {
struct DrawItem {
    Renderer* renderer;
    Material* material;
    Shader* shader;
    Mesh* mesh;
    int submesh;
    int queue;
    int order;
    float depth;
};

constexpr int MaxBlobs = 16;

// Frustum planes (a, b, c, d) from a clip matrix; a box is out when it is fully behind one.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Visible(const Bounds& b) const {
        for (auto& p : planes) {
            Vector3 n(p);
            float d = glm::dot(n, b.center) + p.w;
            float r = glm::dot(glm::abs(n), b.extents);
            if (d + r < 0.f) return false;
        }
        return true;
    }
};

// GPU frame time through timer queries where the driver has them, read a few frames late
// so the CPU never waits.
struct GpuTimer {
    static constexpr int N = 4;
    uint32_t queries[N] = {};
    bool pending[N] = {};
    int index = 0;
    int supported = -1;
    double lastMs = -1.0;

    bool Supported() {
        if (supported < 0)
            supported = Gl::Available() && (!Gl::IsEs() ||
                                            epoxy_has_gl_extension("GL_EXT_disjoint_timer_query"))
                            ? 1
                            : 0;
        return supported == 1;
    }
    void Begin() {
        if (!Supported()) return;
        if (!queries[0]) glGenQueries(N, queries);
        int i = index % N;
        if (pending[i]) {
            GLuint64 ns = 0;
            GLint ready = 0;
            glGetQueryObjectuiv(queries[i], GL_QUERY_RESULT_AVAILABLE,
                                reinterpret_cast<GLuint*>(&ready));
            if (ready) {
                if (Gl::IsEs())
                    glGetQueryObjectui64vEXT(queries[i], GL_QUERY_RESULT, &ns);
                else
                    glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &ns);
                lastMs = static_cast<double>(ns) / 1e6;
            }
        }
        glBeginQuery(GL_TIME_ELAPSED_EXT, queries[i]);
        pending[i] = true;
    }
    void End() {
        if (!Supported()) return;
        glEndQuery(GL_TIME_ELAPSED_EXT);
        ++index;
    }
    void Release() {
        if (queries[0] && Gl::Available()) glDeleteQueries(N, queries);
        std::memset(queries, 0, sizeof queries);
        std::memset(pending, 0, sizeof pending);
        supported = -1;
    }
};
}  // namespace

struct Graphics::Impl {
    Ref<RenderTexture> screenTarget;
    std::vector<DrawItem> items;
    std::vector<Camera*> cameras;
    std::vector<float> instances;  // 16 floats per instance
    uint32_t instanceVbo = 0;
    size_t instanceCapacity = 0;
    std::unique_ptr<Mesh> fullscreen;
    std::unique_ptr<Texture> white, black;
    std::unique_ptr<Material> copyMaterial;
    std::unique_ptr<RenderTexture> postTarget;
    GlStateCache state;
    GpuTimer timer;
    std::vector<Vector4> blobs;
    Matrix4 view{1.f}, proj{1.f}, viewProj{1.f};
    Vector3 cameraPos{0.f};
    int targetW = 1, targetH = 1;
    bool gpuReady = false;

    void PrepareGpu() {
        if (gpuReady || !Gl::Available()) return;
        gpuReady = true;
        // Attributes a mesh may lack read these constants.
        glVertexAttrib4f(VertexAttribute::Normal, 0.f, 1.f, 0.f, 0.f);
        glVertexAttrib4f(VertexAttribute::Color, 1.f, 1.f, 1.f, 1.f);
        glVertexAttrib4f(VertexAttribute::InstanceColor, 1.f, 1.f, 1.f, 1.f);
        glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
    }
};

Graphics& Graphics::Instance() {
    static Graphics g;
    return g;
}

Graphics::Graphics() : impl_(std::make_unique<Impl>()) {
    impl_->white = std::make_unique<Texture>(2, 2, TextureFormat::RGBA8, "white");
    impl_->white->Fill(Color::White());
    impl_->black = std::make_unique<Texture>(2, 2, TextureFormat::RGBA8, "black");
    impl_->black->Fill(Color::Black());
    auto m = std::make_unique<Mesh>("fullscreen triangle");
    m->SetVertices({{-1.f, -1.f, 0.f}, {-1.f, 3.f, 0.f}, {3.f, -1.f, 0.f}});
    m->SetUVs(0, {{0.f, 0.f}, {0.f, 2.f}, {2.f, 0.f}});
    m->SetTriangles({0, 1, 2});
    impl_->fullscreen = std::move(m);
}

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

void Graphics::ReleaseGpu() {
    Impl& im = *impl_;
    if (Gl::Available() && im.instanceVbo) glDeleteBuffers(1, &im.instanceVbo);
    im.instanceVbo = 0;
    im.instanceCapacity = 0;
    im.postTarget.reset();
    im.timer.Release();
    im.copyMaterial.reset();
    im.gpuReady = false;
    im.state.Invalidate();
    // The shared meshes and textures rebuild their GL side on the next bind.
    im.white = std::make_unique<Texture>(2, 2, TextureFormat::RGBA8, "white");
    im.white->Fill(Color::White());
    im.black = std::make_unique<Texture>(2, 2, TextureFormat::RGBA8, "black");
    im.black->Fill(Color::Black());
    auto m = std::make_unique<Mesh>("fullscreen triangle");
    m->SetVertices({{-1.f, -1.f, 0.f}, {-1.f, 3.f, 0.f}, {3.f, -1.f, 0.f}});
    m->SetUVs(0, {{0.f, 0.f}, {0.f, 2.f}, {2.f, 0.f}});
    m->SetTriangles({0, 1, 2});
    im.fullscreen = std::move(m);
    BuiltinShaders::ReleaseGpu();
}

void Graphics::BindScreen() {
    if (!Gl::Available()) return;
    RenderTexture* t = impl_->screenTarget.Get();
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->Framebuffer() : 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    impl_->targetW = Screen::Width();
    impl_->targetH = Screen::Height();
}

namespace {
// Value of a uniform: block, then material, then globals, then shader defaults.
const PropertyValue* Lookup(PropertyId id, const PropertySet* block, const Material& m,
                            const PropertySet& globals) {
    if (block)
        if (auto* v = block->Find(id)) return v;
    if (auto* v = m.Properties().Find(id)) return v;
    if (auto* v = globals.Find(id)) return v;
    if (auto* s = m.GetShader()) return s->Defaults().Find(id);
    return nullptr;
}
}  // namespace

struct GraphicsAccess {
    static void SetUniforms(Graphics& g, ShaderProgram& p, const Material& m,
                            const PropertySet* block, const Matrix4* model) {
        Graphics::Impl& im = *g.impl_;
        if (p.model >= 0 && model) glUniformMatrix4fv(p.model, 1, GL_FALSE, &(*model)[0][0]);
        if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, &im.view[0][0]);
        if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, &im.proj[0][0]);
        if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &im.viewProj[0][0]);
        if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, &im.cameraPos[0]);
        if (p.time >= 0) {
            float t = Time::GameTime();
            glUniform4f(p.time, t / 20.f, t, t * 2.f, t * 3.f);
        }
        if (p.screen >= 0)
            glUniform4f(p.screen, static_cast<float>(im.targetW), static_cast<float>(im.targetH),
                        1.f / im.targetW, 1.f / im.targetH);
        const Lighting& l = g.light_;
        if (p.lightDir >= 0) {
            Vector3 toLight = -Normalized(l.direction);
            glUniform3fv(p.lightDir, 1, &toLight[0]);
        }
        if (p.lightColor >= 0) glUniform4f(p.lightColor, l.color.r, l.color.g, l.color.b, 1.f);
        if (p.ambient >= 0)
            glUniform4f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b, l.blobShadowStrength);
        if (p.blobs >= 0 && !im.blobs.empty())
            glUniform4fv(p.blobs, static_cast<GLsizei>(im.blobs.size()), &im.blobs[0][0]);
        if (p.blobCount >= 0) glUniform1i(p.blobCount, static_cast<int>(im.blobs.size()));
        int unit = 0;
        for (auto& u : p.uniforms) {
            const PropertyValue* v = Lookup(u.property, block, m, g.globals_);
            switch (u.type) {
                case GL_SAMPLER_2D: {
                    Texture* t = v ? v->texture.Get() : nullptr;
                    if (!t) t = im.white.get();
                    glActiveTexture(GL_TEXTURE0 + unit);
                    glBindTexture(GL_TEXTURE_2D, t->Handle());
                    glUniform1i(u.location, unit);
                    ++unit;
                    break;
                }
                case GL_FLOAT:
                    glUniform1f(u.location, v ? v->vector.x : 0.f);
                    break;
                case GL_INT:
                    glUniform1i(u.location, v ? static_cast<int>(v->vector.x) : 0);
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(u.location, v ? v->vector.x : 0.f, v ? v->vector.y : 0.f);
                    break;
                case GL_FLOAT_VEC3:
                    if (v)
                        glUniform3fv(u.location, 1, &v->vector[0]);
                    else
                        glUniform3f(u.location, 0.f, 0.f, 0.f);
                    break;
                case GL_FLOAT_VEC4: {
                    Vector4 x = v ? v->vector : (u.st ? Vector4(1, 1, 0, 0) : Vector4(1.f));
                    glUniform4fv(u.location, 1, &x[0]);
                    break;
                }
                default:
                    break;
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }

    // One mesh draw (or `instances` of it); every pass of the material's shader.
    static void Draw(Graphics& g, Shader& shader, Material& material, Mesh& mesh, int submesh,
                     const PropertySet* block, const Matrix4* model, int instances) {
        Graphics::Impl& im = *g.impl_;
        size_t first = 0, count = 0;
        mesh.SubMeshRange(submesh, first, count);
        if (count == 0) return;
        for (size_t p = 0; p < shader.Passes().size(); ++p) {
            ++g.stats_.drawCalls;
            if (instances > 1) ++g.stats_.instancedDrawCalls;
            g.stats_.triangles += static_cast<int64_t>(count / 3) * std::max(1, instances);
            if (!Gl::Available()) continue;
            ShaderProgram* prog = shader.Program(p, material.Keywords(), instances > 1);
            if (!prog || !mesh.Bind()) continue;
            glUseProgram(prog->handle);
            SetUniforms(g, *prog, material, block, model);
            im.state.Apply(Resolve(shader.Passes()[p].state, block, &material));
            const void* offset = reinterpret_cast<const void*>(first * sizeof(uint32_t));
            if (instances > 1) {
                glBindBuffer(GL_ARRAY_BUFFER, im.instanceVbo);
                for (int c = 0; c < 4; ++c) {
                    GLuint loc = VertexAttribute::InstanceMatrix + c;
                    glEnableVertexAttribArray(loc);
                    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                          reinterpret_cast<const void*>(sizeof(float) * 4 * c));
                    glVertexAttribDivisor(loc, 1);
                }
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                        offset, instances);
                for (int c = 0; c < 4; ++c) {
                    GLuint loc = VertexAttribute::InstanceMatrix + c;
                    glVertexAttribDivisor(loc, 0);
                    glDisableVertexAttribArray(loc);
                }
            } else {
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, offset);
            }
        }
    }

    static void Clear(Graphics& g, const Camera& cam) {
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
        g.impl_->state.Invalidate();
    }

    static void RenderCamera(Graphics& g, Camera& cam, int64_t frame) {
        Graphics::Impl& im = *g.impl_;
        ++g.stats_.cameras;
        RenderTexture* out = cam.TargetTexture();
        if (!out) out = im.screenTarget.Get();
        Material* post = cam.PostProcess();
        int fullW = out ? out->Width() : Screen::Width();
        int fullH = out ? out->Height() : Screen::Height();
        RenderTexture* drawInto = out;
        if (post) {
            if (!im.postTarget || im.postTarget->Width() != fullW ||
                im.postTarget->Height() != fullH)
                im.postTarget =
                    std::make_unique<RenderTexture>(fullW, fullH, 24, TextureFormat::RGBA8, "post");
            drawInto = im.postTarget.get();
        }
        im.targetW = fullW;
        im.targetH = fullH;
        if (Gl::Available()) {
            im.PrepareGpu();
            glBindFramebuffer(GL_FRAMEBUFFER, drawInto ? drawInto->Framebuffer() : 0);
            int x = static_cast<int>(std::lround(cam.rect.x * fullW));
            int y = static_cast<int>(std::lround(cam.rect.y * fullH));
            glViewport(x, y, cam.PixelWidth(), cam.PixelHeight());
            // A partial viewport clears and draws only its own rectangle.
            if (cam.rect.x != 0.f || cam.rect.y != 0.f || cam.rect.width != 1.f ||
                cam.rect.height != 1.f) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, cam.PixelWidth(), cam.PixelHeight());
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        Clear(g, cam);
        im.view = cam.WorldToCameraMatrix();
        im.proj = cam.ProjectionMatrix();
        im.viewProj = im.proj * im.view;
        im.cameraPos = cam.Owner().Position();
        Vector3 fwd = cam.Owner().Forward();
        Frustum frustum(im.viewProj);

        Shader* replacement = cam.ReplacementShader();
        std::string replacementValue = replacement && !cam.ReplacementTag().empty()
                                           ? replacement->Tag(cam.ReplacementTag())
                                           : std::string();
        im.items.clear();
        im.blobs.clear();
        for (Renderer* r : Renderer::All()) {
            if (!r->IsActiveAndEnabled()) continue;
            int layer = r->Owner().Layer();
            if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
            Mesh* mesh = r->DrawMesh();
            if (!mesh || mesh->VertexCount() == 0) continue;
            Bounds b = r->WorldBounds();
            if (!frustum.Visible(b)) continue;
            r->MarkVisible(frame);
            ++g.stats_.visibleRenderers;
            if (r->castShadow && im.blobs.size() < MaxBlobs) {
                float radius = std::max(b.extents.x, b.extents.z);
                im.blobs.emplace_back(b.center.x, b.center.y - b.extents.y, b.center.z, radius);
            }
            int subs = std::max(1, mesh->SubMeshCount());
            float depth = glm::dot(b.center - im.cameraPos, fwd);
            for (size_t i = 0; i < r->MaterialCount(); ++i) {
                Material* m = r->MaterialAt(i);
                if (!m || !m->GetShader()) continue;
                Shader* s = m->GetShader();
                if (replacement) {
                    if (!cam.ReplacementTag().empty() &&
                        s->Tag(cam.ReplacementTag()) != replacementValue)
                        continue;
                    s = replacement;
                }
                int sub = std::min(static_cast<int>(i), subs - 1);
                im.items.push_back({r, m, s, mesh, sub, m->RenderQueue(), r->sortingOrder, depth});
            }
        }
        std::sort(im.items.begin(), im.items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.order != b.order) return a.order < b.order;
            if (a.queue >= RenderQueue::Transparent) return a.depth > b.depth;
            if (a.shader != b.shader) return a.shader < b.shader;
            if (a.material != b.material) return a.material < b.material;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.submesh != b.submesh) return a.submesh < b.submesh;
            // Renderers with their own block cannot join a run: keep the run in one piece.
            bool ab = a.renderer->HasPropertyBlock(), bb = b.renderer->HasPropertyBlock();
            if (ab != bb) return bb;
            return a.depth < b.depth;
        });

        for (size_t i = 0; i < im.items.size();) {
            const DrawItem& it = im.items[i];
            size_t j = i + 1;
            bool batchable =
                g.instancing_ && !it.renderer->HasPropertyBlock() && !it.mesh->Dynamic();
            if (batchable) {
                while (j < im.items.size()) {
                    const DrawItem& n = im.items[j];
                    if (n.material != it.material || n.mesh != it.mesh || n.submesh != it.submesh ||
                        n.shader != it.shader || n.renderer->HasPropertyBlock() ||
                        n.queue != it.queue)
                        break;
                    ++j;
                }
            }
            size_t run = j - i;
            if (run > 1) {
                if (Gl::Available()) {
                    im.instances.resize(run * 16);
                    for (size_t k = 0; k < run; ++k) {
                        Matrix4 m = im.items[i + k].renderer->ModelMatrix();
                        std::memcpy(&im.instances[k * 16], &m[0][0], 16 * sizeof(float));
                    }
                    if (!im.instanceVbo) glGenBuffers(1, &im.instanceVbo);
                    glBindBuffer(GL_ARRAY_BUFFER, im.instanceVbo);
                    size_t bytes = im.instances.size() * sizeof(float);
                    if (bytes > im.instanceCapacity) {
                        im.instanceCapacity = std::max(bytes, im.instanceCapacity * 2);
                        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(im.instanceCapacity),
                                     nullptr, GL_STREAM_DRAW);
                    }
                    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                    im.instances.data());
                }
                Draw(g, *it.shader, *it.material, *it.mesh, it.submesh, nullptr, nullptr,
                     static_cast<int>(run));
            } else {
                Matrix4 model = it.renderer->ModelMatrix();
                const PropertySet* block =
                    it.renderer->HasPropertyBlock() ? &it.renderer->PropertyBlock() : nullptr;
                Draw(g, *it.shader, *it.material, *it.mesh, it.submesh, block, &model, 1);
            }
            i = j;
        }
        if (Gl::Available()) glDisable(GL_SCISSOR_TEST);
        if (post) g.Blit(im.postTarget.get(), out, post);
        cam.postRender.Invoke(cam);
    }
};

void Graphics::RenderFrame() {
    auto t0 = std::chrono::steady_clock::now();
    stats_ = {};
    Impl& im = *impl_;
    im.PrepareGpu();
    im.timer.Begin();
    int64_t frame = Time::FrameCount();
    bool any = false;
    Camera::AllCameras(im.cameras);
    for (Camera* c : im.cameras) {
        GraphicsAccess::RenderCamera(*this, *c, frame);
        any = true;
    }
    BindScreen();
    if (!any && Gl::Available()) {
        // Nothing draws the screen: show black rather than last frame's leftovers.
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    im.view = Matrix4(1.f);
    im.proj = Matrix4(1.f);
    im.viewProj = Matrix4(1.f);
    overlay.Invoke();
    im.state.Invalidate();
    im.timer.End();
    stats_.gpuMs = im.timer.lastMs;
    stats_.cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    last_ = stats_;
}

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
    PropertySet block;
    block.SetTexture("_MainTex", source);
    Matrix4 id(1.f);
    if (Gl::Available()) {
        im.PrepareGpu();
        glBindFramebuffer(GL_FRAMEBUFFER, out ? out->Framebuffer() : 0);
        glViewport(0, 0, w, h);
        im.targetW = w;
        im.targetH = h;
    }
    if (pass >= 0) {
        // Only the one pass: draw through a single-pass view of the shader.
        if (static_cast<size_t>(pass) >= shader->Passes().size()) return;
        ++stats_.drawCalls;
        ++stats_.triangles;
        if (!Gl::Available()) return;
        ShaderProgram* prog = shader->Program(pass, material->Keywords(), false);
        if (!prog || !im.fullscreen->Bind()) return;
        glUseProgram(prog->handle);
        GraphicsAccess::SetUniforms(*this, *prog, *material, &block, &id);
        im.state.Apply(Resolve(shader->Passes()[pass].state, &block, material));
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        return;
    }
    GraphicsAccess::Draw(*this, *shader, *material, *im.fullscreen, 0, &block, &id, 1);
}

void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4& model, Material& material, int submesh,
                           const PropertySet* block) {
    if (auto* s = material.GetShader())
        GraphicsAccess::Draw(*this, *s, material, mesh, submesh, block, &model, 1);
}

}  // namespace Engine

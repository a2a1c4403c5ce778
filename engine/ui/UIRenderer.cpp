/*
 * Turns canvas meshes into quads for two batches: one for the screen, filled by Draw, and one for
 * world-space canvases, filled by DrawWorld for a given camera. Both bring the glyph atlas
 * textures up to date first, then pass each canvas to AddCanvas, which resolves texture ids and
 * materials and projects the corners where a camera is given. Draw also keeps a signature of its
 * input, so an unchanged screen without camera-bound canvases is drawn again from the batch
 * already built.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Gl.h"
#include "engine/render/Screen.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

Vector3 CameraView::WorldToScreenPoint(const Vector3& world) const {
    Engine::Camera* c = camera_.Get();
    // With no camera the point passes through unchanged, so world space counts as the screen in
    // pixels, as on an overlay canvas.
    return c ? c->WorldToScreenPoint(world) : world;
}
Vector3 CameraView::ScreenToWorldPoint(const Vector2& screen, float distance) const {
    Engine::Camera* c = camera_.Get();
    return c ? c->ScreenToWorldPoint({screen, distance}) : Vector3(screen, distance);
}
void CameraView::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& dir) const {
    Engine::Camera* c = camera_.Get();
    if (!c) {
        // The fallback ray starts 1000 units in front of the z = 0 plane and runs along +z, so it
        // meets that plane at the same x and y.
        origin = {screen, -1000.f};
        dir = {0, 0, 1};
        return;
    }
    Ray r = c->ScreenPointToRay(screen);
    origin = r.origin;
    dir = r.direction;
}
Quaternion CameraView::Rotation() const {
    Engine::Camera* c = camera_.Get();
    return c ? c->Owner().Rotation() : Identity();
}
Vector2 CameraView::PixelSize() const {
    Engine::Camera* c = camera_.Get();
    return c ? Vector2(c->PixelWidth(), c->PixelHeight()) : Vector2(1.f);
}
Matrix4 CameraView::ViewProjection() const {
    Engine::Camera* c = camera_.Get();
    // The view matrix applies first, taking world to camera space; the projection then gives clip
    // space.
    return c ? c->ProjectionMatrix() * c->WorldToCameraMatrix() : Matrix4(1.f);
}

UIRenderer& UIRenderer::Instance() {
    static UIRenderer r;
    return r;
}

UIRenderer::UIRenderer()
    : batch_(std::make_unique<Engine::QuadBatch>()),
      worldBatch_(std::make_unique<Engine::QuadBatch>()) {
    // One material per shader variant, with greyscale text taking both keywords. The depth set has
    // a plain material too, while the screen set leaves plain quads to the batch's own.
    auto& shader = BuiltinShaders::Get(BuiltinShader::UI);
    text_ = std::make_unique<Engine::Material>(&shader, "UI text");
    text_->EnableKeyword("CW_ALPHA8");
    grey_ = std::make_unique<Engine::Material>(&shader, "UI greyscale");
    grey_->EnableKeyword("CW_GREY");
    textGrey_ = std::make_unique<Engine::Material>(&shader, "UI text greyscale");
    textGrey_->EnableKeyword("CW_ALPHA8");
    textGrey_->EnableKeyword("CW_GREY");
    auto& depth = BuiltinShaders::Get(BuiltinShader::UIDepth);
    depthPlain_ = std::make_unique<Engine::Material>(&depth, "world UI");
    depthText_ = std::make_unique<Engine::Material>(&depth, "world UI text");
    depthText_->EnableKeyword("CW_ALPHA8");
    depthGrey_ = std::make_unique<Engine::Material>(&depth, "world UI greyscale");
    depthGrey_->EnableKeyword("CW_GREY");
    depthTextGrey_ = std::make_unique<Engine::Material>(&depth, "world UI text greyscale");
    depthTextGrey_->EnableKeyword("CW_ALPHA8");
    depthTextGrey_->EnableKeyword("CW_GREY");
}

UIRenderer::~UIRenderer() = default;

void UIRenderer::Release() {
    // The kept batch was built with the page textures dropped here, so the next Draw must build
    // anew. SyncAtlas then creates and fills the pages again.
    lastValid_ = false;
    pages_.clear();
    pageRevisions_.clear();
}

TextureId UIRenderer::Register(Engine::Texture& texture) {
    // Ids count up from 1 and aren't reused; registering the same texture twice gives two ids.
    TextureId id = next_++;
    textures_[id].Reset(&texture);
    return id;
}

Engine::Texture* UIRenderer::Lookup(TextureId id) {
    if (IsAtlasTexture(id)) {
        // An atlas id is the base plus the page index, so base + 2 finds pages_[2]. A page not yet
        // synced gives null.
        size_t page = static_cast<size_t>(id - kAtlasTextureBase);
        return page < pages_.size() ? pages_[page].get() : nullptr;
    }
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.Get();
}

Engine::Material* UIRenderer::MaterialFor(UIShader s) {
    switch (s) {
        case UIShader::Text:
            return text_.get();
        case UIShader::Grayscale:
            return grey_.get();
        case UIShader::TextGrayscale:
            return textGrey_.get();
        default:
            return nullptr;  // the batch's own UI material
    }
}

Engine::Material* UIRenderer::DepthMaterialFor(UIShader s) {
    switch (s) {
        case UIShader::Text:
            return depthText_.get();
        case UIShader::Grayscale:
            return depthGrey_.get();
        case UIShader::TextGrayscale:
            return depthTextGrey_.get();
        default:
            return depthPlain_.get();
    }
}

void UIRenderer::SyncAtlas() {
    auto& atlas = Engine::Text::GlyphAtlas::Shared();
    for (size_t i = 0; i < atlas.PageCount(); ++i) {
        const auto& page = atlas.Page(i);
        if (i >= pages_.size()) {
            pages_.push_back(nullptr);
            pageRevisions_.push_back(0);
        }
        auto& tex = pages_[i];
        if (!tex || tex->Width() != page.width || tex->Height() != page.height) {
            tex = std::make_unique<Engine::Texture>(page.width, page.height,
                                                    Engine::TextureFormat::R8, "glyph atlas");
            // A fresh texture holds none of the page's pixels, so the revision of the earlier
            // upload must no longer count.
            pageRevisions_[i] = 0;
        }
        if (pageRevisions_[i] != page.revision) {
            // Atlas rows run top-down and glyph UVs count v from the top row: copy as is.
            tex->SetPixelData(page.pixels);
            tex->Apply();
            pageRevisions_[i] = page.revision;
        }
    }
}

uint64_t UIRenderer::Signature(const std::vector<Canvas*>& canvases, bool& projected) {
    // FNV-1a over what decides the batch: each canvas, its mesh revision, where it sits, and
    // the texture and material of each of its runs.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    projected = false;
    for (Canvas* c : canvases) {
        const UIMesh& mesh = c->Mesh();
        // An empty mesh adds no quads, so it neither changes the hash nor makes the frame count as
        // projected.
        if (mesh.vertices.empty()) continue;
        if (c->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay) projected = true;
        uint64_t rev = c->MeshRevision();
        Matrix4 m = c->RootMatrix();
        // The canvas's address is mixed in, and the hash depends on order, so a new sorting of the
        // same canvases also gives another signature.
        mix(&c, sizeof c);
        mix(&rev, sizeof rev);
        mix(&m[0][0], sizeof(float) * 16);
        for (const UIDrawBatch& b : mesh.batches) {
            // Resolved pointers are hashed, not ids: an atlas page keeps its id when its texture
            // is replaced, and the old batch would still name the old texture.
            const void* ptrs[2] = {Lookup(b.texture), MaterialFor(b.shader)};
            mix(ptrs, sizeof ptrs);
        }
    }
    return h;
}

void UIRenderer::Draw() {
    // Must come before the signature and the quads, as both look up the page textures.
    SyncAtlas();
    static std::vector<Canvas*> canvases;  // kept: drawing allocates nothing per frame
    Canvas::SortedForDrawingInto(canvases);
    // Nothing changed since the last frame (and nothing follows a camera): hand the batch
    // built then to the renderer again instead of transforming every quad anew.
    bool projected = false;
    uint64_t signature = Signature(canvases, projected);
    // On this path lastQuads_ keeps its value, which still fits the batch drawn again.
    if (!projected && lastValid_ && signature == lastSignature_) {
        batch_->Redraw();
        lastDraws_ = batch_->LastDrawCalls();
        return;
    }
    lastSignature_ = signature;
    // A camera can move without changing any canvas, mesh or matrix, so a projected frame would
    // look unchanged to the signature. Such a frame is never reused.
    lastValid_ = !projected;
    batch_->Begin();
    std::unique_ptr<CameraView> mainView;
    // With a GPU the world-space canvases are drawn inside their camera's pass instead.
    const bool worldInPass = Engine::Gl::Available();
    for (Canvas* c : canvases) {
        if (c->Mesh().vertices.empty()) continue;
        RenderMode mode = c->EffectiveRenderMode();
        ScreenCamera* cam = c->RootCanvas().worldCamera;
        if (mode == RenderMode::WorldSpace) {
            if (worldInPass) continue;
            if (!cam) {
                // The main camera's view is made at most once per call, for the first canvas that
                // names no camera. With no main camera either, the canvas is skipped.
                if (!mainView && Engine::Camera::Main())
                    mainView = std::make_unique<CameraView>(*Engine::Camera::Main());
                cam = mainView.get();
                if (!cam) continue;
            }
        }
        // Overlay canvases pass null even if a worldCamera is set, so their corners stay in
        // pixels.
        AddCanvas(*c, mode != RenderMode::ScreenSpaceOverlay ? cam : nullptr, false, *batch_);
    }
    lastQuads_ = batch_->QuadCount();
    batch_->End();
    lastDraws_ = batch_->LastDrawCalls();
}

void UIRenderer::AddCanvas(Canvas& c, ScreenCamera* cam, bool withDepth, Engine::QuadBatch& into) {
    const UIMesh& mesh = c.Mesh();
    Matrix4 m = c.RootMatrix();
    Matrix4 viewProj = withDepth && cam ? cam->ViewProjection() : Matrix4(1.f);
    for (const UIDrawBatch& b : mesh.batches) {
        Engine::Texture* tex = Lookup(b.texture);
        // A glyph run without its page is dropped, while another run goes on with a null texture.
        if (IsAtlasTexture(b.texture) && !tex) continue;
        Engine::Material* mat = withDepth ? DepthMaterialFor(b.shader) : MaterialFor(b.shader);
        // Six indices make one quad. A run with firstIndex 12 and indexCount 12 gives i = 12 and
        // 18; a remainder shorter than six is left out.
        for (uint32_t i = b.firstIndex; i + 6 <= b.firstIndex + b.indexCount; i += 6) {
            // Only the first index of each six is read. The mesh must store a quad's four corners
            // in a row from that vertex on.
            uint32_t base = mesh.indices[i];
            Engine::QuadVertex q[4];
            bool behind = false;
            for (int k = 0; k < 4; ++k) {
                const UIVertex& v = mesh.vertices[base + k];
                Vector3 w = Vector3(m * Vector4(v.position, 1.f));
                float depth = 0.f;
                if (cam) {
                    if (withDepth) {
                        Vector4 clip = viewProj * Vector4(w, 1.f);
                        // One corner at or behind the camera drops the whole quad, since its
                        // projected position would be meaningless and nothing here clips the quad.
                        behind = behind || clip.w <= 0.f;
                        // The perspective divide: z = 3 and w = 4 give 0.75. The test avoids
                        // dividing by zero for a quad that will be dropped anyway.
                        depth = clip.w > 0.f ? clip.z / clip.w : 0.f;
                    }
                    Vector3 s = cam->WorldToScreenPoint(w);
                    // Here z is the distance in front of the camera, which also catches corners
                    // behind it when no depth was asked for.
                    behind = behind || s.z <= 0.f;
                    w = s;
                }
                q[k] = {Vector2(w), v.uv, v.color, depth};
            }
            if (!behind) into.AddQuad(q, tex, mat);
        }
    }
}

void UIRenderer::DrawWorld(Engine::Camera& camera) {
    static std::vector<Canvas*> canvases;
    Canvas::SortedForDrawingInto(canvases);
    bool any = false;
    // Stands in for canvases that name no camera; it must outlive the AddCanvas calls below.
    CameraView view(camera);
    for (Canvas* c : canvases) {
        if (c->Mesh().vertices.empty() || c->EffectiveRenderMode() != RenderMode::WorldSpace)
            continue;
        ScreenCamera* cam = c->RootCanvas().worldCamera;
        auto* seen = dynamic_cast<CameraView*>(cam);
        // Seen through this camera: named as its viewing camera, or the main one by default.
        if (cam ? !seen || seen->Get() != &camera : Engine::Camera::Main() != &camera) continue;
        // The batch opens at the first matching canvas, so a camera that sees none costs no atlas
        // sync and leaves lastWorldQuads_ as it was.
        if (!any) {
            SyncAtlas();
            worldBatch_->Begin();
            any = true;
        }
        // Goes into the separate world batch, which leaves the quads Draw may want to reuse
        // untouched.
        AddCanvas(*c, cam ? cam : &view, true, *worldBatch_);
    }
    if (!any) return;
    lastWorldQuads_ = worldBatch_->QuadCount();
    worldBatch_->End();
}

}  // namespace Engine::UI

/*
 * Turns trees of UI objects into one batched mesh per canvas and keeps that mesh until something
 * it depends on changes. Enabled canvases sit in a shared registry, from which the per-frame
 * update takes them parents first, so a root has its scale and placement before nested canvases
 * invert its matrix. Each update flattens the canvas' own tree into nodes, walks them in drawing
 * order to hand alpha and clip down, and caches transformed quads on the graphics themselves. The
 * mesh is then joined from those caches.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Graphics.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenCover.h"

namespace Engine::UI {

namespace {
// Does not own its entries: canvases add themselves in OnEnable and take themselves out in
// OnDisable and OnDestroy.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
// The last serial handed out. Awake increments first, so 0 marks a canvas that has not woken yet.
uint64_t g_serial = 0;

// Counts ancestors, 0 for a top object. An ancestor has a smaller depth than anything below it, so
// sorting by depth alone puts parents first.
int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Lower ranks draw first. The enum lists the modes the other way round, so its values cannot be
// compared directly.
int ModeRank(RenderMode m) {
    return m == RenderMode::WorldSpace ? 0 : m == RenderMode::ScreenSpaceCamera ? 1 : 2;
}

// Folds page count and sizes into one number; a single 512 x 256 page gives 1 * 31 + 512 * 65536 +
// 256 = 33554719. A glyph added without resizing a page leaves it the same, which is right because
// existing UVs still hold.
uint64_t AtlasSignature() {
    const auto& atlas = Engine::Text::GlyphAtlas::Shared();
    uint64_t sig = atlas.PageCount();
    for (size_t i = 0; i < atlas.PageCount(); ++i)
        sig = sig * 31 + static_cast<uint64_t>(atlas.Page(i).width) * 65536 + atlas.Page(i).height;
    return sig;
}

// Rectangles that do not meet give zero size, not a negative one: spans 0..10 and 20..30 yield x0
// = 20, x1 = 10 and width 0.
Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

float CanvasScaler::ComputeScale(Vector2 screen) const {
    // DriveRoot divides by the result, so a factor of zero or less becomes 1.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.f ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) return 1.f;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal and opposite. With match 0.5,
    // ratios 2 and 0.5 give logs 1 and -1, hence scale 1, where a plain average would give 1.25.
    return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

void Canvas::Awake() {
    RectOf(Owner());
    // Serials grow in waking order, so of two canvases with equal mode and sorting order the later
    // one draws on top.
    serial_ = ++g_serial;
}

void Canvas::OnEnable() {
    auto& r = Registry();
    // Enabling twice must not add a second entry, or the canvas would be updated and drawn twice
    // per frame.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}
void Canvas::OnDestroy() {
    std::erase(Registry(), this);
}

bool Canvas::IsRootCanvas() const {
    SceneObject* p = Owner().Parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

// Walks to the very top and keeps overwriting the result, so the outermost enabled canvas wins.
// Disabled ones are passed over, and a canvas with none above it returns itself.
Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (SceneObject* p = Owner().Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return *root;
}

// The same walk as RootCanvas, usable from a const method. A nested canvas' own scaleFactor_ is
// ignored.
float Canvas::ScaleFactor() const {
    const Canvas* root = this;
    for (SceneObject* p = Owner().Parent(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root->scaleFactor_;
}

RenderMode Canvas::EffectiveRenderMode() {
    return RootCanvas().renderMode;
}

// Also null when a camera or world-space root has no worldCamera set, so callers must test the
// result in those modes too.
ScreenCamera* Canvas::EventCamera() {
    Canvas& root = RootCanvas();
    return root.renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : root.worldCamera;
}

Matrix4 Canvas::RootMatrix() {
    return RootCanvas().Owner().LocalToWorld();
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    AllInto(out);
    return out;
}

void Canvas::AllInto(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Registry())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Parents before children; an insertion sort is stable and needs no buffer (there are
    // only ever a few canvases).
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        int d = Depth(c->Owner());
        size_t j = i;
        // The strict comparison keeps canvases of equal depth in registry order. Depths 2, 0, 1
        // become 0, 2, 1 and then 0, 1, 2.
        for (; j > 0 && Depth(out[j - 1]->Owner()) > d; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

std::vector<Canvas*> Canvas::SortedForDrawing() {
    std::vector<Canvas*> out;
    SortedForDrawingInto(out);
    return out;
}

void Canvas::SortedForDrawingInto(std::vector<Canvas*>& out) {
    AllInto(out);
    // Each key counts only when those before it tie: an overlay canvas with sortingOrder -5 still
    // draws after a world-space one with 100.
    auto before = [](Canvas* a, Canvas* b) {
        int ma = ModeRank(a->EffectiveRenderMode()), mb = ModeRank(b->EffectiveRenderMode());
        if (ma != mb) return ma < mb;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    };
    // Stable, in place and without a buffer (std::stable_sort allocates one every call);
    // there are only ever a few canvases.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void Canvas::UpdateAll() {
    static std::vector<Canvas*> all;  // kept: the per-frame pass allocates nothing
    AllInto(all);
    // The list is a snapshot, so a canvas enabled by one of these updates waits for the next call.
    for (Canvas* c : all) c->Update();
    Engine::Graphics::Instance().SetScreenCovered(ScreenCover::AnyCovering());
}

// Nested and world-space canvases return early and keep the placement their own transforms give
// them.
void Canvas::DriveRoot() {
    if (!IsRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    Vector2 screen = Screen::Size();
    // Without an enabled scaler, scaleFactor_ keeps its last value, such as one given to
    // SetScaleFactor.
    if (auto* scaler = Owner().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        scaleFactor_ = scaler->ComputeScale(screen);
    float s = scaleFactor_;
    RectTransform& rt = RectOf(Owner());
    // A camera canvas with no camera set falls through to the overlay placement below.
    ScreenCamera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera : nullptr;
    if (!cam) {
        // A 1080 x 1920 screen with s = 2 gives a 540 x 960 unit rectangle centred at (540, 960)
        // and scaled by 2, which covers the screen exactly.
        rt.DriveAsRoot(screen / s, {screen.x * 0.5f, screen.y * 0.5f, 0.f}, s);
        if (Owner().LocalRotation() != Identity()) Owner().SetLocalRotation(Identity());
        return;
    }
    // On a plane in front of the camera, sized so one canvas unit covers s pixels.
    Vector2 c = screen * 0.5f;
    Vector3 centre = cam->ScreenToWorldPoint(c, planeDistance);
    // World distance between two neighbouring screen pixels on the plane. If that is 0.05 and s is
    // 2, the canvas is scaled by 0.1, so one unit spans two pixels.
    float perPixel =
        glm::length(cam->ScreenToWorldPoint(c + Vector2(1.f, 0.f), planeDistance) - centre);
    rt.DriveAsRoot(screen / s, centre, s * perPixel);
    if (Owner().LocalRotation() != cam->Rotation()) Owner().SetLocalRotation(cam->Rotation());
}

void Canvas::Update() {
    DriveRoot();
    // Must follow DriveRoot, which may have just moved or scaled the root. Nested canvases use the
    // root's inverse too, so their vertices share its space.
    rootInverse_ = glm::inverse(RootCanvas().Owner().LocalToWorld());
    // Glyph UVs depend on the atlas page sizes: when a page grew (possibly while this very
    // pass rasterised new glyphs) every label rebuilds, and the pass runs once more.
    bool changed = false;
    // The limit stops an atlas that grows on every pass from looping forever. A signature still
    // out of date after the third pass is noticed at the next update.
    for (int pass = 0; pass < 3; ++pass) {
        RefreshStructure();
        uint64_t sig = AtlasSignature();
        if (sig != atlasSignature_) {
            atlasSignature_ = sig;
            for (const Node& n : nodes_)
                if (auto* l = dynamic_cast<Label*>(n.graphic)) l->SetAllDirty();
        }
        changed_ = false;
        Pass();
        // Emit's flag is reset for each pass, so the results are gathered here; a change seen only
        // in the first pass must still rebuild the mesh.
        changed = changed || changed_;
        if (AtlasSignature() == atlasSignature_) break;
    }
    // Removing a graphic changes the mesh although no remaining graphic emits anything new. The
    // flag may also have been set between updates, by a call to Graphics().
    changed = changed || restructured_;
    restructured_ = false;
    if (!changed) return;
    mesh_.Clear();
    // Rebuild: concatenate every graphic's canvas vertices, batching by texture and shader.
    for (Graphic* g : graphics_) {
        const auto& v = g->canvasVerts_;
        const auto& texOf = g->canvasTex_;
        // The two caches run in parallel: four vertices and one texture and shader pair per quad.
        for (size_t q = 0; q * 4 < v.size(); ++q) {
            auto base = static_cast<uint32_t>(mesh_.vertices.size());
            mesh_.vertices.insert(mesh_.vertices.end(), v.begin() + q * 4, v.begin() + q * 4 + 4);
            TextureId tex = texOf[q].first;
            UIShader sh = texOf[q].second;
            // Only the last batch is compared, because merging with an earlier one would break the
            // drawing order. Textures A, A, B, A give three batches.
            if (mesh_.batches.empty() || mesh_.batches.back().texture != tex ||
                mesh_.batches.back().shader != sh) {
                UIDrawBatch b;
                b.texture = tex;
                b.shader = sh;
                b.firstIndex = static_cast<uint32_t>(mesh_.indices.size());
                mesh_.batches.push_back(b);
            }
            // Two triangles share the diagonal from corner 0 to corner 2. The second quad has base
            // 4 and adds 4, 5, 6, 4, 6, 7.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(base + i);
            mesh_.batches.back().indexCount += 6;
        }
    }
    ++meshRevision_;
}

bool Canvas::RefreshStructure() {
    if (structure_ == HierarchyRevision()) return false;
    nodes_.clear();
    groups_.clear();
    elements_.clear();
    Collect(Owner(), -1, true);
    structure_ = HierarchyRevision();
    // Filled here as well as in Pass, so that Graphics() is right between updates.
    graphics_.clear();
    for (const Node& n : nodes_)
        if (n.graphic) graphics_.push_back(n.graphic);
    restructured_ = true;  // the mesh is rebuilt at the next update
    return true;
}

const std::vector<Graphic*>& Canvas::Graphics() {
    RefreshStructure();
    return graphics_;
}

// Adds an object before its children, so a parent's index is smaller than its children's and
// siblings keep their drawing order.
void Canvas::Collect(SceneObject& o, int parent, bool top) {
    if (!o.ActiveInHierarchy()) return;
    if (!top) {
        // An enabled nested canvas gathers its own subtree. The top object is exempt because it
        // carries this very canvas; a disabled nested canvas does not stop the walk, so its
        // subtree is drawn here.
        if (auto* nested = o.GetComponent<Canvas>(); nested && nested->Enabled()) return;
    }
    auto firstGroup = static_cast<uint32_t>(groups_.size());
    auto firstElement = static_cast<uint32_t>(elements_.size());
    Node n{&o,           parent, o.GetComponent<RectTransform>(), nullptr, nullptr, firstGroup, 0,
           firstElement, 0};
    // One component may match several of these casts. All elements and groups are kept, but only
    // the first mask and the first graphic of an object count.
    for (auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* ce = dynamic_cast<ICanvasElement*>(c.get())) elements_.push_back(ce);
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) groups_.push_back(g);
        if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && !n.mask) n.mask = m;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !n.graphic) n.graphic = g;
    }
    // Counts are taken before the recursion, since children append to the same flat lists.
    n.groupCount = static_cast<uint32_t>(groups_.size()) - firstGroup;
    n.elementCount = static_cast<uint32_t>(elements_.size()) - firstElement;
    // Children get an index rather than a pointer because nodes_ may reallocate as they are added.
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    for (auto& child : o.Children()) Collect(*child, index, false);
}

void Canvas::Pass() {
    graphics_.clear();
    size_t count = nodes_.size();
    // Old values need no clearing: each slot is written before a child node reads it.
    nodeAlpha_.resize(count);
    nodeClip_.resize(count);
    nodeHasClip_.resize(count);
    // Group alpha from above this canvas (a popup's own group may sit on its canvas).
    float rootAlpha = 1.f;
    // Starts at the parent because groups on the canvas' own object belong to node 0 and would
    // otherwise count twice.
    if (SceneObject* p = Owner().Parent()) rootAlpha = CanvasGroup::EffectiveAlpha(*p);
    for (size_t i = 0; i < count; ++i) {
        Node& n = nodes_[i];
        // The rectangle and the elements are brought up to date before any matrix or clip is read.
        // A layout element's changes to its children are picked up when the loop reaches them.
        if (n.rect) n.rect->Validate();
        for (uint32_t e = 0; e < n.elementCount; ++e) elements_[n.firstElement + e]->CanvasUpdate();
        float alpha = n.parent < 0 ? rootAlpha : nodeAlpha_[n.parent];
        for (uint32_t k = 0; k < n.groupCount; ++k) {
            const CanvasGroup* g = groups_[n.firstGroup + k];
            // A group of alpha 0.8 under an inherited 0.5 gives 0.4, or 0.8 when it ignores its
            // parents.
            alpha = (g->ignoreParentGroups ? 1.f : alpha) * g->alpha;
        }
        nodeAlpha_[i] = alpha;
        bool hasClip = n.parent >= 0 && nodeHasClip_[n.parent];
        Engine::Rect clip = hasClip ? nodeClip_[n.parent] : Engine::Rect{};
        if (n.mask && n.rect) {
            Engine::Rect r = n.rect->GetRect();
            Matrix4 m = rootInverse_ * n.object->LocalToWorld();
            Vector2 a = Vector2(m * Vector4(r.x, r.y, 0.f, 1.f));
            Vector2 b = Vector2(m * Vector4(r.x + r.width, r.y + r.height, 0.f, 1.f));
            // The minimum and absolute value keep the size positive when a negative scale swaps
            // the corners.
            Engine::Rect mr{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y)};
            clip = hasClip ? Intersect(clip, mr) : mr;
            hasClip = true;
        }
        // Stored before the graphic is emitted, so a mask also clips a graphic on its own object.
        nodeHasClip_[i] = hasClip;
        nodeClip_[i] = clip;
        if (n.graphic) {
            graphics_.push_back(n.graphic);
            Emit(*n.graphic, rootInverse_ * n.object->LocalToWorld(), alpha,
                 hasClip ? &nodeClip_[i] : nullptr);
        }
    }
}

void Canvas::Emit(Graphic& g, const Matrix4& m, float alpha, const Engine::Rect* clip) {
    const auto& quads = g.LocalQuads();
    // These are all the inputs of the cached vertices; a new one must be added both here and to
    // the stores below, or stale vertices stay on screen. The clip rectangle is compared only when
    // there is one.
    bool same = g.cachedSerial_ == g.quadsSerial_ && g.cachedAlpha_ == alpha &&
                g.cachedHasClip_ == (clip != nullptr) && (!clip || g.cachedClip_ == *clip) &&
                g.cachedMatrix_ == m;
    if (same) return;
    changed_ = true;
    g.cachedSerial_ = g.quadsSerial_;
    g.cachedAlpha_ = alpha;
    g.cachedHasClip_ = clip != nullptr;
    if (clip) g.cachedClip_ = *clip;
    g.cachedMatrix_ = m;
    g.canvasVerts_.clear();
    g.canvasTex_.clear();
    for (const UIQuad& q : quads) {
        Vector2 p[4];
        Vector2 uv[4];
        float z[4];
        for (int i = 0; i < 4; ++i) {
            Vector4 w = m * Vector4(q.pos[i], 0.f, 1.f);
            p[i] = {w.x, w.y};
            z[i] = w.z;
            uv[i] = q.uv[i];
        }
        if (clip) {
            bool axisAligned =
                p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y;
            float x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
            float y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
            float cx0 = clip->x, cx1 = clip->x + clip->width;
            float cy0 = clip->y, cy1 = clip->y + clip->height;
            // Touching counts as outside: a quad ending at x = 20 is dropped by a clip that starts
            // at 20.
            if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1) continue;  // fully outside
            if (axisAligned && x1 > x0 && y1 > y0) {
                for (int i = 0; i < 4; ++i) {
                    float nx = std::clamp(p[i].x, cx0, cx1), ny = std::clamp(p[i].y, cy0, cy1);
                    // Move the UV by the same fraction the corner moved; ox / oy are the
                    // corners across in x and in y (corners run LL, UL, UR, LR).
                    static constexpr int kAcrossX[4] = {3, 2, 1, 0};
                    static constexpr int kAcrossY[4] = {1, 0, 3, 2};
                    int ox = kAcrossX[i], oy = kAcrossY[i];
                    float tx = (nx - p[i].x) / (p[ox].x - p[i].x);
                    float ty = (ny - p[i].y) / (p[oy].y - p[i].y);
                    uv[i] = uv[i] + (q.uv[ox] - q.uv[i]) * tx + (q.uv[oy] - q.uv[i]) * ty;
                    p[i] = {nx, ny};
                }
            } else {
                for (auto& pt : p) pt = {std::clamp(pt.x, cx0, cx1), std::clamp(pt.y, cy0, cy1)};
            }
        }
        Color c = q.color;
        // Scales a copy, so the group's fade does not build up in the graphic's own quads.
        c.a *= alpha;
        for (int i = 0; i < 4; ++i) g.canvasVerts_.push_back({{p[i], z[i]}, uv[i], c});
        g.canvasTex_.emplace_back(q.texture, q.shader);
    }
}

}  // namespace Engine::UI

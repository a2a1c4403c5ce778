// Canvas: the root of a UI tree and the unit of drawing. A root canvas in screen space
// covers the screen: its rectangle is the screen size divided by the scale factor (what a
// CanvasScaler computes from a reference resolution), so children lay out in reference
// units. Overlay canvases draw over everything in pixels; camera canvases sit on a plane
// `planeDistance` in front of their camera; world-space canvases are placed by their
// object's transform. Nested canvases draw separately in `sortingOrder`.
//
// Each frame UpdateAll() validates rectangles, lets layout controllers rebuild what
// changed, then rebuilds the vertex stream only if some graphic, its placement, its group
// alpha or its clip changed; an unchanged frame reuses last frame's mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace Engine::UI {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
    Ref<Engine::Camera> authoredCamera_;
    std::unique_ptr<ScreenCamera> authoredView_;

public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a camera canvas (the joystick's `cam`); the viewing camera of a
    // world-space canvas. Not owned. Authored as the path of an object with a Camera
    // (`"worldCamera": "Main Camera"`), which the canvas then views through.
    ScreenCamera* worldCamera = nullptr;
    float planeDistance = 100.f;
    int sortingOrder = 0;

    // A nested canvas reports its root's: one canvas unit is the same size everywhere.
    float ScaleFactor() const;
    void SetScaleFactor(float s) { scaleFactor_ = s > 0.f ? s : 1.f; }
    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    RenderMode EffectiveRenderMode();
    // The camera screen conversions go through: none for overlay canvases.
    ScreenCamera* EventCamera();
    // Canvas size in canvas units (W x H).
    Vector2 Size() { return RectOf(Owner()).Size(); }

    // Vertices are in the root canvas' local space; draw them with RootMatrix().
    const UIMesh& Mesh() const { return mesh_; }
    Matrix4 RootMatrix();
    uint64_t MeshRevision() const { return meshRevision_; }
    // Graphics in drawing order (the last one is on top). Gathered again first if any tree
    // changed shape since, so no destroyed graphic is ever in it.
    const std::vector<Graphic*>& Graphics();

    // Every enabled canvas, parents before children.
    static std::vector<Canvas*> All();
    static void AllInto(std::vector<Canvas*>& out);
    // Drawing order: world space, then camera, then overlay; by sorting order; by age.
    static std::vector<Canvas*> SortedForDrawing();
    // The same into `out`, reusing its storage (per-frame callers allocate nothing).
    static void SortedForDrawingInto(std::vector<Canvas*>& out);
    static void UpdateAll();
    void Update();
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // One active object of this canvas' tree, in drawing order, with what the per-frame
    // pass needs from it; rebuilt only when some tree changes shape.
    struct Node {
        SceneObject* object;
        int parent;  // index of the parent node, -1 for the canvas itself
        RectTransform* rect;
        Graphic* graphic;
        RectMask2D* mask;
        // Ranges in groups_ / elements_: flat lists, so gathering again after a shape
        // change reuses their storage instead of allocating per node.
        uint32_t firstGroup, groupCount;
        uint32_t firstElement, elementCount;
    };
    void DriveRoot();
    void Collect(SceneObject& o, int parent, bool top);
    // Re-gathers the nodes if some tree changed shape; true when it did.
    bool RefreshStructure();
    void Pass();
    void Emit(Graphic& g, const Matrix4& toCanvas, float alpha, const Engine::Rect* clip);

    float scaleFactor_ = 1.f;
    uint64_t serial_ = 0;
    Matrix4 rootInverse_{1.f};
    std::vector<Graphic*> graphics_;
    std::vector<Node> nodes_;
    std::vector<CanvasGroup*> groups_;
    std::vector<ICanvasElement*> elements_;
    std::vector<float> nodeAlpha_;
    std::vector<Engine::Rect> nodeClip_;
    std::vector<uint8_t> nodeHasClip_;
    uint64_t structure_ = 0;
    bool restructured_ = false;
    bool changed_ = false;
    UIMesh mesh_;
    uint64_t meshRevision_ = 0;
    uint64_t atlasSignature_ = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Sets its canvas' scale factor from the screen size.
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    // 0 matches the width, 1 the height, between: a blend in log space.
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.f;  // ConstantPixelSize
    void Fields(FieldVisitor& f) override;
    float ComputeScale(Vector2 screen) const;
};

}  // namespace Engine::UI

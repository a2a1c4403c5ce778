// Automatic layout. Horizontal and vertical groups place their active children in a row
// or column (padding, spacing, child alignment, optional control of child sizes with
// force-expand); a grid places them in cells; a content size fitter sizes its own
// rectangle to its preferred size. Each rebuilds when its inputs change (a child added,
// shown, hidden or resized, its own size changed), checked once per frame by the canvas;
// LayoutRebuilder::ForceRebuildLayoutImmediate does it at once for code that reads the
// result in the same frame.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

// Per-element overrides; negative values mean "no opinion".
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1.f, preferredHeight = -1.f;
    float flexibleWidth = -1.f, flexibleHeight = -1.f;
    void Fields(FieldVisitor& f) override;
};

class Graphic;
class ContentSizeFitter;

class LayoutGroup : public Component, public ICanvasElement {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now.
    virtual void Arrange() = 0;
    virtual Vector2 PreferredSize() = 0;
    void SetDirty() { signature_ = 0; }
    // Arranges now and remembers the inputs it arranged for.
    void Rebuild();
    void CanvasUpdate() override;
    uint64_t ArrangeCount() const { return arranges_; }
    // Changes whenever anything the arrangement could depend on may have changed (children
    // moved, resized, edited, shown or hidden; own size): a cheap check before the real one.
    uint64_t QuickKey();
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override { SetDirty(); }
    // Children that take part, in order. Kept in the group, so asking each frame allocates
    // nothing; valid until the next call.
    const std::vector<RectTransform*>& Children();
    // Scratch for an arrangement's per-child sizes, kept for the same reason.
    std::vector<Vector2> sizes_;
    uint64_t Signature();
    // Puts a child's top-left corner at `pos` (from the parent's top-left, y down).
    static void Place(RectTransform& child, Vector2 pos, Vector2 size);
    uint64_t signature_ = 0;
    uint64_t arranges_ = 0;

private:
    struct Kid {
        RectTransform* rect;
        Graphic* graphic;
        LayoutElement* element;
        LayoutGroup* group;
        bool active;
    };
    void RefreshKids();
    std::vector<Kid> kids_;
    std::vector<RectTransform*> taking_;
    ContentSizeFitter* fitter_ = nullptr;
    uint64_t kidsRevision_ = 0;
    uint64_t quickKey_ = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    void Fields(FieldVisitor& f) override;
    void Arrange() override;
    Vector2 PreferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : main_(mainAxis) {}
    int main_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void Fields(FieldVisitor& f) override;
    void Arrange() override;
    Vector2 PreferredSize() override;

private:
    void Grid(int n, int& cols, int& rows) const;
};

class ContentSizeFitter : public Component, public ICanvasElement {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fields(FieldVisitor& f) override;
    void Fit();
    void CanvasUpdate() override;

private:
    uint64_t key_ = 0, revision_ = 0;
    LayoutGroup* group_ = nullptr;
    Graphic* graphic_ = nullptr;
};

struct LayoutUtility {
    // What a layout group should give this rectangle (0 for no opinion).
    static Vector2 PreferredSize(RectTransform& rt);
    static Vector2 FlexibleSize(RectTransform& rt);
    static bool Ignored(const RectTransform& rt);
};

struct LayoutRebuilder {
    // Fits and arranges `rt` and everything under it now, parents first.
    static void ForceRebuildLayoutImmediate(RectTransform& rt);
};

}  // namespace Engine::UI

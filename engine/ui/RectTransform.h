// RectTransform: a UI element's rectangle, placed in its parent's rectangle by anchors
// (fractions of the parent), a pivot (fraction of itself), an anchored position (pivot
// offset from the anchor point) and a size delta (size beyond the anchors' span). The
// rectangle drives its object's local position (x, y), so rotation, scale and the world
// matrix come from the scene transform; a local position set directly (a tween, a reset)
// is taken back into the anchored position.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace Engine::UI {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const;
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Anchors at the parent's corners with zero offsets: covers the parent exactly.
    void Stretch();
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local space (the pivot at the origin).
    Rect GetRect() const;
    Vector2 Size() const { return {rect_.width, rect_.height}; }
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    std::array<Vector3, 4> WorldCorners() const;
    // Local point (rect space) to world and back.
    Vector3 LocalToWorld(Vector2 local) const { return Owner().TransformPoint({local, 0.f}); }

    RectTransform* ParentRect() const;
    // Re-derives the rectangle if the parent's changed since (the canvas calls it each
    // frame for objects moved between parents). Returns true when something changed.
    bool Validate();
    // Bumped whenever the rectangle changes (size or placement).
    uint64_t Revision() const { return revision_; }

    // For the canvas that drives a root rectangle from the screen.
    void DriveAsRoot(Vector2 size, Vector3 position, float scale);

    // Authored: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta.
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void SyncFromTransform() const;
    void Apply();

    Vector2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    mutable Vector2 anchoredPosition_{0.f};
    Vector2 sizeDelta_{100.f, 100.f};
    Rect rect_{-50.f, -50.f, 100.f, 100.f};
    Rect parentRect_{};
    mutable Vector2 appliedLocal_{0.f};
    bool applied_ = false;
    bool root_ = false;
    uint64_t revision_ = 0;
    mutable RectTransform* parentCache_ = nullptr;
    mutable uint64_t parentCacheRevision_ = 0;
};

// The rectangle of `object`, adding one when missing.
RectTransform& RectOf(SceneObject& object);

}  // namespace Engine::UI

/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and the object's
 * local position. Setters first call SyncFromTransform, directly or through an offset getter, when
 * they need the old position, then store the new value and call Apply. Apply records the position
 * it wrote, so a later difference reveals a move made from outside. When the rectangle changes,
 * Apply and DriveAsRoot call Validate on the direct children, which carries the change down the
 * tree.
 */
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

RectTransform& RectOf(SceneObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) return *r;
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    SyncFromTransform();  // a position set on the object before it woke is kept
    Apply();
}
void RectTransform::OnEnable() {
    Validate();
}

// Looks at the direct parent only; if that has no RectTransform the result is null, and callers
// use an empty rectangle instead.
RectTransform* RectTransform::ParentRect() const {
    // Looked up again only when some tree changed shape: layout asks for it constantly.
    if (parentCacheRevision_ != HierarchyRevision()) {
        SceneObject* p = Owner().Parent();
        parentCache_ = p ? p->GetComponent<RectTransform>() : nullptr;
        parentCacheRevision_ = HierarchyRevision();
    }
    return parentCache_;
}

// Adds an outside move to the anchored position: if Apply wrote (100, 50) and the object is now at
// (110, 50), the anchored x grows by 10. Updating appliedLocal_ makes the move count once.
void RectTransform::SyncFromTransform() const {
    if (!applied_) return;
    Vector2 local(Owner().LocalPosition());
    if (local != appliedLocal_) {
        anchoredPosition_ += local - appliedLocal_;
        appliedLocal_ = local;
    }
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Must come before Apply, which rewrites the local position from the anchored one and would
    // otherwise undo an outside move.
    SyncFromTransform();
    anchorMin_ = v;
    Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SyncFromTransform();
    anchorMax_ = v;
    Apply();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncFromTransform();
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}
void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform();
    pivot_ = v;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    SyncFromTransform();
    anchoredPosition_ = v;
    Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    SyncFromTransform();
    sizeDelta_ = v;
    Apply();
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_);
}

// Keeps the opposite corner fixed. With offsets -50 and 50 and a centred pivot, a new minimum of
// -70 gives size delta 120 and anchored position -10, so the maximum stays 50. OffsetMax also does
// the sync.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 max = OffsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = v + sizeDelta_ * pivot_;
    Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 min = OffsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = min + sizeDelta_ * pivot_;
    Apply();
}

void RectTransform::Stretch() {
    anchorMin_ = Vector2(0.f);
    anchorMax_ = Vector2(1.f);
    anchoredPosition_ = Vector2(0.f);
    sizeDelta_ = Vector2(0.f);
    Apply();
}

// The size delta is what exceeds the anchors' span: in a parent 400 wide with anchors at 0.25 and
// 0.75, the span is 200, so size 260 needs a delta of 60. The pivot point stays in place.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int a = static_cast<int>(axis);
    Vector2 span = (anchorMax_ - anchorMin_) * Vector2(parentRect_.width, parentRect_.height);
    Vector2 sd = sizeDelta_;
    sd[a] = size - span[a];
    SetSizeDelta(sd);
}

Rect RectTransform::GetRect() const {
    return rect_;
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    Rect r = rect_;
    return {LocalToWorld({r.x, r.y}), LocalToWorld({r.x, r.y + r.height}),
            LocalToWorld({r.x + r.width, r.y + r.height}), LocalToWorld({r.x + r.width, r.y})};
}

// Compares with the parent rectangle used last time. A parent that only moved needs nothing here,
// since this position is relative to it.
bool RectTransform::Validate() {
    if (root_) return false;
    RectTransform* p = ParentRect();
    Rect pr = p ? p->GetRect() : Rect{};
    if (applied_ && pr == parentRect_) return false;
    SyncFromTransform();
    Apply();
    return true;
}

void RectTransform::DriveAsRoot(Vector2 size, Vector3 position, float scale) {
    // From now on Apply returns early, so setters only store values and the rectangle comes from
    // this method.
    root_ = true;
    anchorMin_ = anchorMax_ = Vector2(0.f);
    sizeDelta_ = size;
    Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    bool changed = r != rect_;
    rect_ = r;
    // Only on change: moving the root dirties every world matrix below it.
    if (Owner().LocalPosition() != position) Owner().SetLocalPosition(position);
    if (Owner().LocalScale() != Vector3(scale)) Owner().SetLocalScale({scale, scale, scale});
    // Recorded as already applied, so the next sync does not take the canvas's own placement for
    // an outside move.
    appliedLocal_ = Vector2(position);
    anchoredPosition_ = Vector2(position);
    applied_ = true;
    if (changed) {
        ++revision_;
        for (auto& c : Owner().Children())
            if (auto* rt = c->GetComponent<RectTransform>()) rt->Validate();
    }
}

void RectTransform::Apply() {
    if (root_) return;
    RectTransform* p = ParentRect();
    Rect pr = p ? p->GetRect() : Rect{};
    parentRect_ = pr;
    // The parent's pivot is the origin here, so a centred parent 200 wide starts at -100. With
    // anchors 0 and 1 and a delta of -20, the width is 180.
    Vector2 pmin = pr.Min(), psize{pr.width, pr.height};
    Vector2 amin = pmin + psize * anchorMin_;
    Vector2 amax = pmin + psize * anchorMax_;
    Vector2 size = (amax - amin) + sizeDelta_;
    Vector2 pivotPos = amin + (amax - amin) * pivot_ + anchoredPosition_;
    Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Vector3 lp = Owner().LocalPosition();
    bool moved = lp.x != pivotPos.x || lp.y != pivotPos.y;
    // Depth is not part of the layout, so z is kept.
    if (moved) Owner().SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
    appliedLocal_ = pivotPos;
    applied_ = true;
    bool resized = r != rect_;
    // Stored before the children are validated, because they read it through GetRect.
    rect_ = r;
    if (moved || resized) ++revision_;
    if (resized) {
        for (auto& c : Owner().Children())
            if (auto* rt = c->GetComponent<RectTransform>()) rt->Validate();
    }
}

}  // namespace Engine::UI

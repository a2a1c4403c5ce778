/*
 * Sizes and places UI rectangles in two directions: preferred sizes are gathered upward from
 * graphics, elements and nested groups through LayoutUtility, then Arrange writes positions and
 * sizes down onto the children through Place. CanvasUpdate compares a cheap hash of the inputs,
 * then for groups a more exact one, and works only on a difference. The hashes are stored after
 * the work, because arranging or fitting changes values that go into them. Component pointers are
 * cached until HierarchyRevision moves. ForceRebuildLayoutImmediate skips the hash checks and
 * walks the tree from parent to child.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/Graphic.h"

namespace Engine::UI {

namespace {
// Relies on the enum running row by row, three anchors to a row: MiddleRight is 5, giving column 2
// and row 1, hence (1, 0.5).
Vector2 AlignmentFraction(TextAnchor a) {
    const int i = static_cast<int>(a), column = i % 3, row = i / 3;
    return {static_cast<float>(column) * 0.5f,
            static_cast<float>(row) * 0.5f};  // x: 0 left .. 1 right; y: 0 top .. 1 bottom
}
uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 1099511628211ull;
}
// Takes the exact bit pattern, so even the smallest change of a float alters the hash; a numeric
// cast would drop fractions.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
}  // namespace

bool LayoutUtility::Ignored(const RectTransform& rt) {
    auto* le = rt.Owner().GetComponent<LayoutElement>();
    return le && le->Enabled() && le->ignoreLayout;
}

// An enabled group speaks for the whole object and its graphics are not asked; without one, the
// largest enabled graphic decides on each axis.
Vector2 LayoutUtility::PreferredSize(RectTransform& rt) {
    Vector2 p(0.f);
    SceneObject& o = rt.Owner();
    if (auto* g = o.GetComponent<LayoutGroup>(); g && g->Enabled()) {
        p = g->PreferredSize();
    } else {
        for (auto& c : o.Components())
            if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->Enabled())
                p = glm::max(p, gr->PreferredSize());
    }
    if (auto* le = o.GetComponent<LayoutElement>(); le && le->Enabled()) {
        // Overrides apply per axis and zero is a real value: content of 80 x 20 with
        // preferredWidth 120 and preferredHeight -1 gives 120 x 20.
        if (le->preferredWidth >= 0.f) p.x = le->preferredWidth;
        if (le->preferredHeight >= 0.f) p.y = le->preferredHeight;
    }
    return p;
}

Vector2 LayoutUtility::FlexibleSize(RectTransform& rt) {
    auto* le = rt.Owner().GetComponent<LayoutElement>();
    if (!le || !le->Enabled()) return Vector2(0.f);
    return {std::max(0.f, le->flexibleWidth), std::max(0.f, le->flexibleHeight)};
}

// Inactive children are kept in the list with their flag; Children filters them out.
void LayoutGroup::RefreshKids() {
    if (kidsRevision_ == HierarchyRevision()) return;
    kidsRevision_ = HierarchyRevision();
    kids_.clear();
    for (auto& c : Owner().Children()) {
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        Kid k{rt, c->GetComponent<Graphic>(), c->GetComponent<LayoutElement>(),
              c->GetComponent<LayoutGroup>(), c->ActiveSelf()};
        kids_.push_back(k);
    }
    fitter_ = Owner().GetComponent<ContentSizeFitter>();
}

// Calling this again on the same group rewrites the returned list. Nested groups fill their own
// lists, so callers may measure children while looping over it.
const std::vector<RectTransform*>& LayoutGroup::Children() {
    RefreshKids();
    taking_.clear();
    for (const Kid& k : kids_) {
        if (!k.active) continue;
        if (k.element && k.element->Enabled() && k.element->ignoreLayout) continue;
        taking_.push_back(k.rect);
    }
    return taking_;
}

// Covers inactive and ignored children too and measures nothing, so it can change without need;
// CanvasUpdate then asks Signature.
uint64_t LayoutGroup::QuickKey() {
    RefreshKids();
    uint64_t h = Mix(1469598103934665603ull, kidsRevision_);
    Vector2 own = RectOf(Owner()).Size();
    h = Mix(Mix(h, Bits(own.x)), Bits(own.y));
    for (const Kid& k : kids_) {
        h = Mix(h, k.rect->Revision());
        if (k.graphic) h = Mix(h, k.graphic->Version());
        if (k.element) {
            h = Mix(Mix(h, Bits(k.element->preferredWidth)), Bits(k.element->preferredHeight));
            h = Mix(Mix(h, Bits(k.element->flexibleWidth)), Bits(k.element->flexibleHeight));
            h = Mix(h, k.element->ignoreLayout);
        }
        // Nested groups add their own keys, so a change several groups down still reaches this
        // one.
        if (k.group && k.group != this) h = Mix(h, k.group->QuickKey());
    }
    return h;
}

// Measures the children that take part, so it costs more than QuickKey, but it stays the same when
// a child changed without affecting any size.
uint64_t LayoutGroup::Signature() {
    RectTransform& self = RectOf(Owner());
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, Bits(self.Size().x));
    h = Mix(h, Bits(self.Size().y));
    const std::vector<RectTransform*>& kids = Children();
    for (RectTransform* k : kids) {
        h = Mix(h, k->Slot());
        Vector2 p = LayoutUtility::PreferredSize(*k);
        h = Mix(Mix(h, Bits(p.x)), Bits(p.y));
        // Children whose size is theirs to keep still move the others when it changes.
        h = Mix(Mix(h, Bits(k->SizeDelta().x)), Bits(k->SizeDelta().y));
    }
    return h | 1u;  // never 0, which means "dirty"
}

void LayoutGroup::CanvasUpdate() {
    RefreshKids();
    // A fitter on the same object sizes it first, so the arrangement uses the new size.
    if (fitter_ && fitter_->Enabled()) fitter_->CanvasUpdate();
    if (QuickKey() == quickKey_) return;
    // When the signature still matches, the change did not matter to the arrangement and only the
    // quick key is renewed.
    if (Signature() != signature_) Rebuild();
    // Computed again because Rebuild moves children, which bumps the revisions hashed in the key;
    // the earlier value would cause another check next time.
    quickKey_ = QuickKey();
}

void LayoutGroup::Rebuild() {
    Arrange();
    // Signed after arranging, since Place has just written size deltas that are part of the
    // signature.
    signature_ = Signature();
}

// Both anchors go to the parent's upper-left corner, so their span is zero and the size delta is
// the full size. The anchored position locates the pivot with y up: pos (10, 20), size (100, 40)
// and a centred pivot give (60, -40).
void LayoutGroup::Place(RectTransform& child, Vector2 pos, Vector2 size) {
    Vector2 pivot = child.Pivot();
    child.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    child.SetSizeDelta(size);
    child.SetAnchoredPosition({pos.x + size.x * pivot.x, -pos.y - size.y * (1.f - pivot.y)});
}

// Adds sizes along the main axis and takes the largest across it. In a row, children of 50 and 70
// with spacing 10 and padding 5 on each side make 140. Without children only the padding remains.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
    const std::vector<RectTransform*>& kids = Children();
    int m = main_, c = 1 - main_;
    Vector2 out(0.f);
    bool control[2] = {childControlWidth, childControlHeight};
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 p = LayoutUtility::PreferredSize(*kids[i]);
        Vector2 cur = kids[i]->Size();
        // A size the group does not control counts as it currently is, because Arrange will keep
        // it.
        float mainSize = control[m] ? p[m] : cur[m];
        float crossSize = control[c] ? p[c] : cur[c];
        out[m] += mainSize + (i > 0 ? spacing : 0.f);
        out[c] = std::max(out[c], crossSize);
    }
    out.x += padding.left + padding.right;
    out.y += padding.top + padding.bottom;
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    ++arranges_;
    const std::vector<RectTransform*>& kids = Children();
    // Also keeps kids.size() - 1 below from wrapping around on an empty list.
    if (kids.empty()) return;
    int m = main_, c = 1 - main_;
    Vector2 size = RectOf(Owner()).Size();
    Vector2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    std::vector<Vector2>& sizes = sizes_;
    sizes.assign(kids.size(), Vector2(0.f));
    float total = 0.f, flexTotal = 0.f;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 p = LayoutUtility::PreferredSize(*kids[i]);
        Vector2 cur = kids[i]->Size();
        sizes[i][m] = control[m] ? p[m] : cur[m];
        float flex = LayoutUtility::FlexibleSize(*kids[i])[m];
        // Force-expand gives a controlled child a weight of at least 1, so it grows even without a
        // flexible size of its own.
        if (control[m] && expand[m]) flex = std::max(flex, 1.f);
        flexTotal += control[m] ? flex : 0.f;
        total += sizes[i][m];
        if (control[c])
            sizes[i][c] = expand[c] ? inner[c] : std::min(p[c], inner[c]);
        else
            sizes[i][c] = cur[c];
    }
    total += spacing * static_cast<float>(kids.size() - 1);
    float extra = inner[m] - total;
    // Spare space is split by weight: children of 50 and 100 with spacing 10 in an inner 300 leave
    // 140, so equal weights give 120 and 170. When space is short, nothing shrinks along this
    // axis.
    if (extra > 0.f && flexTotal > 0.f) {
        for (size_t i = 0; i < kids.size(); ++i) {
            float flex = LayoutUtility::FlexibleSize(*kids[i])[m];
            if (control[m] && expand[m]) flex = std::max(flex, 1.f);
            if (control[m]) sizes[i][m] += extra * flex / flexTotal;
        }
        extra = 0.f;
    }
    // Expanding without control spreads the children over the space instead.
    float gap = spacing;
    // Three children of 60 with spacing 10 in 300 leave 100, so each of the two gaps becomes 60. A
    // single child has no gap to widen and is aligned instead.
    if (!control[m] && expand[m] && extra > 0.f && kids.size() > 1) {
        gap += extra / static_cast<float>(kids.size() - 1);
        extra = 0.f;
    }
    Vector2 align = AlignmentFraction(childAlignment);
    // Children that overflow start at the leading padding whatever the alignment, and run past the
    // far end.
    float start = std::max(0.f, extra) * align[m];
    float pos = (m == 0 ? padding.left : padding.top) + start;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Negative for a child larger than the inner space; when centred it then sticks out
        // equally on both sides.
        float crossFree = inner[c] - sizes[i][c];
        Vector2 topLeft;
        topLeft[m] = pos;
        topLeft[c] = (c == 0 ? padding.left : padding.top) + crossFree * align[c];
        Place(*kids[i], topLeft, sizes[i]);
        pos += sizes[i][m] + gap;
    }
}

void GridLayoutGroup::Grid(int n, int& cols, int& rows) const {
    Vector2 size = RectOf(Owner()).Size();
    float innerW = size.x - padding.left - padding.right;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        int r = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 rows need 3 columns.
        cols = std::max(1, (n + r - 1) / r);
    } else {
        // A row has one gap fewer than cells, so one spacing is added before dividing: (320 + 10)
        // / (100 + 10) = 3. The small extra term keeps rounding error from losing a column that
        // fits exactly.
        cols = std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 1e-3f) /
                                                       (cellSize.x + spacing.x))));
    }
    rows = std::max(1, (n + cols - 1) / cols);
}

Vector2 GridLayoutGroup::PreferredSize() {
    const std::vector<RectTransform*>& kids = Children();
    int cols = 1, rows = 1;
    Grid(static_cast<int>(kids.size()), cols, rows);
    // Unused columns take no width: 3 children in 5 fixed columns ask for 3 cells. An empty grid
    // still asks for one cell.
    int usedCols = std::min(cols, std::max(1, static_cast<int>(kids.size())));
    return {padding.left + padding.right + usedCols * cellSize.x + (usedCols - 1) * spacing.x,
            padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange() {
    ++arranges_;
    const std::vector<RectTransform*>& kids = Children();
    if (kids.empty()) return;
    int n = static_cast<int>(kids.size());
    int cols = 1, rows = 1;
    Grid(n, cols, rows);
    int usedCols = std::min(cols, n);
    // The used cells are aligned as one block, so a short last row starts at the block's left
    // edge.
    Vector2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                  rows * cellSize.y + (rows - 1) * spacing.y};
    Vector2 size = RectOf(Owner()).Size();
    Vector2 inner{size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    Vector2 align = AlignmentFraction(childAlignment);
    Vector2 start{padding.left + std::max(0.f, inner.x - block.x) * align.x,
                  padding.top + std::max(0.f, inner.y - block.y) * align.y};
    for (int i = 0; i < n; ++i) {
        // Fills row by row: with 3 columns, index 6 lands in column 0 of row 2.
        int col = i % cols, row = i / cols;
        Place(*kids[i],
              {start.x + col * (cellSize.x + spacing.x), start.y + row * (cellSize.y + spacing.y)},
              cellSize);
    }
}

void ContentSizeFitter::CanvasUpdate() {
    if (revision_ != HierarchyRevision()) {
        revision_ = HierarchyRevision();
        group_ = Owner().GetComponent<LayoutGroup>();
        graphic_ = Owner().GetComponent<Graphic>();
    }
    auto key = [&] {
        Vector2 own = RectOf(Owner()).Size();
        // The factor 3 keeps the two modes apart: only horizontal fitting adds 3, only vertical
        // adds 1.
        uint64_t k =
            Mix(Mix(Mix(revision_, Bits(own.x)), Bits(own.y)),
                static_cast<uint64_t>(horizontalFit) * 3 + static_cast<uint64_t>(verticalFit));
        if (group_) k = Mix(k, group_->QuickKey());
        if (graphic_) k = Mix(k, graphic_->Version());
        return k;
    };
    if (key() == key_) return;
    Fit();
    // Fit may have changed the object's own size, which is part of the key.
    key_ = key();
}

void ContentSizeFitter::Fit() {
    RectTransform& rt = RectOf(Owner());
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
    Vector2 p = LayoutUtility::PreferredSize(rt);
    if (horizontalFit == FitMode::PreferredSize && rt.Size().x != p.x)
        rt.SetSizeWithCurrentAnchors(Axis::Horizontal, p.x);
    if (verticalFit == FitMode::PreferredSize && rt.Size().y != p.y)
        rt.SetSizeWithCurrentAnchors(Axis::Vertical, p.y);
}

// The fitter runs before the group and the group before its children, because each step sets the
// size the next one works within.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rt) {
    SceneObject& o = rt.Owner();
    if (auto* fit = o.GetComponent<ContentSizeFitter>(); fit && fit->Enabled()) fit->Fit();
    if (auto* g = o.GetComponent<LayoutGroup>(); g && g->Enabled()) {
        g->Rebuild();
    }
    for (auto& c : o.Children())
        if (c->ActiveSelf())
            if (auto* crt = c->GetComponent<RectTransform>()) ForceRebuildLayoutImmediate(*crt);
}

}  // namespace Engine::UI

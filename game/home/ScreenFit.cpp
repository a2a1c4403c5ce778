/*
 * Adapts layouts to the space available. FitGrid compares a key of its cell count and parent size
 * on each canvas update and rearranges the grid when it differs. PortraitLayout watches the
 * screen's revision number and swaps between the authored pose and the upright one when the
 * orientation flips. Both remember what they last applied, so an unchanged screen costs only a
 * comparison.
 */
#include "game/home/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Cragwatch::UI {

namespace EUI = Engine::UI;

namespace {
// Folds the float's raw bits into the key; memcpy reads them without breaking the aliasing rules.
uint64_t Mix(uint64_t h, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 0x100000001b3ull;
}
}  // namespace

// --- FitGrid ---

void FitGrid::Fields(Engine::FieldVisitor& f) {
    f("marginLeft", marginLeft);
    f("marginBottom", marginBottom);
    f("marginRight", marginRight);
    f("marginTop", marginTop);
    f("minScale", minScale);
}

void FitGrid::CanvasUpdate() {
    EUI::RectTransform* parent = EUI::RectOf(Owner()).ParentRect();
    if (!parent) return;
    int cells = 0;
    for (const auto& c : Owner().Children()) cells += c->ActiveSelf();
    const Engine::Vector2 room = parent->Size();
    // Only the active cell count and the parent's size enter the key. After changing a margin, the
    // cell size or the spacing at run time, call Apply directly.
    uint64_t key = Mix(Mix(0xcbf29ce484222325ull + static_cast<uint64_t>(cells), room.x), room.y);
    if (key == key_) return;
    key_ = key;
    Apply();
}

void FitGrid::Apply() {
    auto* grid = Owner().GetComponent<EUI::GridLayoutGroup>();
    EUI::RectTransform& rt = EUI::RectOf(Owner());
    EUI::RectTransform* parent = rt.ParentRect();
    if (!grid || !parent) return;
    int n = 0;
    for (const auto& c : Owner().Children()) n += c->ActiveSelf();
    // An empty grid is laid out as one cell, which keeps bestCols above zero for the division
    // further down.
    n = std::max(n, 1);
    const Engine::Vector2 p = parent->Size();
    const Engine::Vector2 room(std::max(1.f, p.x - marginLeft - marginRight),
                               std::max(1.f, p.y - marginBottom - marginTop));
    const EUI::Padding& pad = grid->padding;
    auto blockOf = [&](int cols, int rows) {
        return Engine::Vector2(
            pad.left + pad.right + cols * grid->cellSize.x + (cols - 1) * grid->spacing.x,
            pad.top + pad.bottom + rows * grid->cellSize.y + (rows - 1) * grid->spacing.y);
    };
    // The row count whose block can be drawn largest; on a tie, fewer rows.
    int bestCols = n;
    float bestScale = -1.f;
    for (int rows = 1; rows <= n; ++rows) {
        const int cols = (n + rows - 1) / rows;
        // With 7 cells, 5 rows would need 2 columns, but 2 columns fill only 4 rows, so that case
        // is skipped. The row counts tried are 1, 2, 3, 4 and 7.
        if ((n + cols - 1) / cols != rows) continue;  // same columns as a smaller row count
        const Engine::Vector2 b = blockOf(cols, rows);
        // The tighter side decides and 1 is the cap, so cells are never enlarged: a block 1000
        // wide in a room of 800 gives at most 0.8.
        const float k = std::min({1.f, room.x / b.x, room.y / b.y});
        // The small margin keeps rounding noise from counting as an improvement and breaking the
        // tie rule.
        if (k > bestScale + 1e-4f) {
            bestScale = k;
            bestCols = cols;
        }
    }
    const int rows = (n + bestCols - 1) / bestCols;
    columns_ = bestCols;
    // The minimum wins over the fit: with a best scale of 0.3 and a minimum of 0.4, the grid is
    // drawn at 0.4 and extends beyond the room.
    scale_ = std::max(minScale, bestScale);
    grid->constraint = EUI::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = bestCols;
    rt.SetAnchors(Engine::Vector2(0.5f), Engine::Vector2(0.5f));
    rt.SetPivot(Engine::Vector2(0.5f));
    rt.SetSizeDelta(blockOf(bestCols, rows));
    // Shifts the centre by half the difference of opposite margins: 40 on the left and 0 on the
    // right move the grid 20 to the right.
    rt.SetAnchoredPosition(
        Engine::Vector2((marginLeft - marginRight) * 0.5f, (marginBottom - marginTop) * 0.5f));
    Owner().SetLocalScale(Engine::Vector3(scale_, scale_, 1.f));
    EUI::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// --- PortraitLayout ---

void PortraitLayout::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeDelta", sizeDelta);
    f("localPosition", localPosition);
    f("localScale", localScale);
}

bool PortraitLayout::Upright() {
    const Engine::Vector2 s = EUI::Screen::Size();
    // A square screen counts as landscape.
    return s.y > s.x;
}

PortraitLayout::Pose PortraitLayout::Capture() const {
    Pose p{};
    if (auto* rt = Owner().GetComponent<EUI::RectTransform>()) {
        p.anchorMin = rt->AnchorMin();
        p.anchorMax = rt->AnchorMax();
        p.pivot = rt->Pivot();
        p.anchoredPosition = rt->AnchoredPosition();
        p.sizeDelta = rt->SizeDelta();
    }
    p.localPosition = Owner().LocalPosition();
    p.localScale = Owner().LocalScale();
    return p;
}

void PortraitLayout::Put(const Pose& p) {
    if (auto* rt = Owner().GetComponent<EUI::RectTransform>()) {
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetAnchoredPosition(p.anchoredPosition);
        rt->SetSizeDelta(p.sizeDelta);
    } else {
        // Only an object without a rectangle gets the local position; a rectangle is placed by its
        // anchors and anchored position. The scale applies to both.
        Owner().SetLocalPosition(p.localPosition);
    }
    Owner().SetLocalScale(p.localScale);
}

void PortraitLayout::Apply() {
    seen_ = EUI::Screen::Revision();
    // Recorded first, so LateTick stays quiet until the screen changes again, even when the
    // orientation turns out the same.
    if (!captured_) {
        // Must happen before the first Put, or the upright pose would be stored as the landscape
        // one and the authored pose lost.
        landscape_ = Capture();
        captured_ = true;
    }
    const bool upright = Upright();
    // upright_ starts false, so a first run in landscape writes nothing and leaves the authored
    // pose alone.
    if (upright == upright_) return;
    upright_ = upright;
    if (upright)
        Put({anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, localPosition, localScale});
    else
        Put(landscape_);
}

void PortraitLayout::DoEnable() {
    BaseMono::DoEnable();
    Apply();
}

void PortraitLayout::LateTick() {
    BaseMono::LateTick();
    if (seen_ != EUI::Screen::Revision()) Apply();
}

}  // namespace Cragwatch::UI

/*
 * Fits a rectangle over its canvas and runs a vertical list whose items open and close. The list
 * numbers its items on first use, then Show and Hide change one item's state, let it animate its
 * own scale and shift the items with a higher index. Each item keeps its intended y apart from its
 * displayed position, so moves that overlap still add up correctly.
 */
#include "framework/ui/Layouts.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace Kestrune::UI {

using Engine::TweenUpdate;
using Engine::Vector2;
namespace EUI = Engine::UI;
namespace Tweens = Engine::Tweens;

// Matches the canvas on one axis and overflows on the other. For a 1080 x 1920 reference (ratio
// 0.5625), a 1080 x 2400 canvas (0.45) gives 1350 x 2400, and a 1200 x 1920 canvas (0.625) gives
// about 1200 x 2133.
Vector2 FitScreenRectTransform::Fit(Vector2 refSize, Vector2 canvasSize) {
    float r = refSize.x / refSize.y;
    float W = canvasSize.x, H = canvasSize.y;
    if (r >= W / H) return {H * r, H};
    return {W, W / r};
}

void FitScreenRectTransform::Initialize() {
    Core::BaseMono::Initialize();
    // No valid canvas size equals -1, so this forces a new fit even if the canvas has not changed.
    fitted_ = Vector2(-1.f);
    CanvasUpdate();
}

void FitScreenRectTransform::CanvasUpdate() {
    if (!Started() && !initOnStart) return;
    auto* canvas = Owner().GetComponentInParent<EUI::Canvas>();
    if (!canvas || refSize.x <= 0.f || refSize.y <= 0.f) return;
    Vector2 size = canvas->Size();
    // Returns before fitted_ is written, so an empty canvas is tried again on the next call.
    // Changing refSize alone does not cause a new fit.
    if (size.x <= 0.f || size.y <= 0.f || size == fitted_) return;
    fitted_ = size;
    EUI::RectOf(Owner()).SetSizeDelta(Fit(refSize, size));
}

void FitScreenRectTransform::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("refSize", refSize);
}

// --- VerticalLayoutItem ---------------------------------------------------------------

float VerticalLayoutItem::Height() const {
    return EUI::RectOf(Owner()).Size().y;
}

void VerticalLayoutItem::Setup(int index, VerticalLayoutGroupCustom& group) {
    index_ = index;
    group_ = &group;
    shown_ = true;
    targetY_ = EUI::RectOf(Owner()).AnchoredPosition().y;
}

void VerticalLayoutItem::OnShow(bool animated) {
    Engine::TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(this), true);
    Owner().SetActive(true);
    if (!animated) {
        Owner().SetLocalScale(Engine::Vector3(1.f));
        return;
    }
    Tweens::Scale(Owner(), 1.f, AnimationTime).SetTarget(this).SetUpdate(TweenUpdate::Unscaled);
}

void VerticalLayoutItem::OnHide(bool animated) {
    Engine::TweenManager::Instance().KillTarget(static_cast<const Engine::Object*>(this), true);
    if (!animated) {
        Owner().SetLocalScale(Engine::Vector3(1.f, 0.f, 1.f));
        return;
    }
    Tweens::Scale(Owner(), Engine::Vector3(1.f, 0.f, 1.f), AnimationTime)
        .SetTarget(this)
        .SetUpdate(TweenUpdate::Unscaled);
}

void VerticalLayoutItem::MoveBy(float delta, bool animated) {
    EUI::RectTransform& rt = EUI::RectOf(Owner());
    // Adds to the goal, not to the displayed y. If an item at -100 is sent to -10 and halfway, at
    // -55, gets a delta of -90, it goes back to exactly -100.
    targetY_ += delta;
    // Moves have their own key, so a running grow or shrink is left alone.
    Engine::TweenManager::Instance().KillTarget(static_cast<const void*>(&rt));
    Vector2 to{rt.AnchoredPosition().x, targetY_};
    if (!animated) {
        rt.SetAnchoredPosition(to);
        return;
    }
    Tweens::MoveAnchored(rt, to, AnimationTime).SetId(&rt).SetUpdate(TweenUpdate::Unscaled);
}

// --- VerticalLayoutGroupCustom --------------------------------------------------------

void VerticalLayoutGroupCustom::EnsureItems() {
    if (initialized) return;
    // The children are collected once; items added later get no index or group, and Show and Hide
    // ignore them.
    initialized = true;
    items.clear();
    Owner().GetComponentsInChildren<VerticalLayoutItem>(items, true);
    if (!upDown) std::reverse(items.begin(), items.end());
    for (size_t i = 0; i < items.size(); ++i) items[i]->Setup(static_cast<int>(i), *this);
}

const std::vector<VerticalLayoutItem*>& VerticalLayoutGroupCustom::Items() {
    EnsureItems();
    return items;
}

void VerticalLayoutGroupCustom::MoveLater(VerticalLayoutItem& item, float sign, bool animated) {
    // With height 100, spacing 10 and upDown, showing moves later items by -110 and hiding by
    // +110. The two cancel only if height and spacing are the same both times. Hidden items are
    // moved as well, so they reopen in the right place.
    float delta = (spacing + item.Height()) * sign * (upDown ? -1.f : 1.f);
    for (VerticalLayoutItem* later : items)
        if (later->Index() > item.Index()) later->MoveBy(delta, animated);
}

void VerticalLayoutGroupCustom::Show(VerticalLayoutItem& item, bool animated) {
    EnsureItems();
    // EnsureItems has to run first, as it sets group_. The shown_ test keeps a repeated call from
    // shifting the later items twice.
    if (item.group_ != this || item.shown_) return;
    item.shown_ = true;
    item.OnShow(animated);
    MoveLater(item, 1.f, animated);
}

void VerticalLayoutGroupCustom::Hide(VerticalLayoutItem& item, bool animated) {
    EnsureItems();
    if (item.group_ != this || !item.shown_) return;
    item.shown_ = false;
    item.OnHide(animated);
    MoveLater(item, -1.f, animated);
}

void VerticalLayoutGroupCustom::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("upDown", upDown);
    f("spacing", spacing);
}

}  // namespace Kestrune::UI

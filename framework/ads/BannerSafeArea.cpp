/*
 * Turns the safe area and the banner's height into screen-relative anchors, and repeats the work
 * only when CanvasUpdate finds that the screen revision or the height has changed.
 */
#include "framework/ads/BannerSafeArea.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace Kestrune::Ads {

namespace EUI = Engine::UI;

// With a safe area from 50 to 1050, a banner of 120 gives bottom 120 and height 930; one of 30
// ends below the safe area and changes nothing.
Engine::Rect BannerSafeArea::Area(Engine::Rect safe, float banner) {
    const float top = safe.y + safe.height;
    // A banner taller than the safe area still leaves a sliver: the layout never inverts.
    const float bottom = std::clamp(std::max(safe.y, banner), safe.y, top);
    return {safe.x, bottom, safe.width, top - bottom};
}

void BannerSafeArea::Apply() {
    seenScreen_ = EUI::Screen::Revision();
    seenBanner_ = bannerHeight ? bannerHeight->Value() : 0.f;
    const Engine::Vector2 size = EUI::Screen::Size();
    const Engine::Rect area = Area(EUI::Screen::SafeArea(), seenBanner_);
    EUI::RectTransform& rt = EUI::RectOf(Owner());
    // Pixels over screen size give anchors as fractions; the zero size and offset below make the
    // rectangle match them exactly.
    rt.SetAnchors(area.Min() / size, area.Max() / size);
    rt.SetSizeDelta(Engine::Vector2(0.f));
    rt.SetAnchoredPosition(Engine::Vector2(0.f));
}

void BannerSafeArea::CanvasUpdate() {
    const float banner = bannerHeight ? bannerHeight->Value() : 0.f;
    if (seenScreen_ == EUI::Screen::Revision() && seenBanner_ == banner) return;
    Apply();
}

void BannerSafeArea::Fields(Engine::FieldVisitor& f) {
    f("bannerHeight", bannerHeight);
}

}  // namespace Kestrune::Ads

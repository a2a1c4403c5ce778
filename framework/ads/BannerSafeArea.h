// BannerSafeArea: keeps its rectangle on the screen's safe area and clear of the banner strip
// at the bottom edge, the way a safe area keeps it clear of a notch: while a banner shows,
// the rectangle's bottom rises above it, so nothing placed inside (hints, sticks, buttons)
// sits under the ad. The banner's screen reports the pixels it covers through a float
// variable (0 while none shows). Place it directly under a screen-space canvas.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/CanvasElement.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Ads {

class BannerSafeArea : public Engine::Component, public Engine::UI::ICanvasElement {
public:
    // Screen pixels the banner covers from the bottom edge up; none: the safe area alone.
    Variables::FloatVariable* bannerHeight = nullptr;

    // The rectangle kept, from the safe area `safe` and a banner covering `banner` pixels at
    // the bottom (pixels, origin bottom-left).
    static Engine::Rect Area(Engine::Rect safe, float banner);
    void Apply();
    void CanvasUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    uint64_t seenScreen_ = 0;
    float seenBanner_ = -1.f;
};

}  // namespace Kestrune::Ads

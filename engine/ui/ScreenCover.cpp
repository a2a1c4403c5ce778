/*
 * Lists covers from enable until disable or destruction, so AnyCovering walks only those and stops
 * at the first opaque one.
 */
#include "engine/ui/ScreenCover.h"

#include <algorithm>
#include <vector>

#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {

namespace {
std::vector<ScreenCover*>& Covers() {
    static std::vector<ScreenCover*> all;
    return all;
}
}  // namespace

bool ScreenCover::AnyCovering() {
    for (ScreenCover* c : Covers())
        if (c->IsActiveAndEnabled() && CanvasGroup::EffectiveAlpha(c->Owner()) >= 1.f) return true;
    return false;
}

void ScreenCover::OnEnable() {
    auto& all = Covers();
    // The search keeps one entry per cover; erasing an absent one later does nothing.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void ScreenCover::OnDisable() {
    std::erase(Covers(), this);
}

void ScreenCover::OnDestroy() {
    std::erase(Covers(), this);
}

}  // namespace Engine::UI

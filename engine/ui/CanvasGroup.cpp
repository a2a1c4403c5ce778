/*
 * Walks from an object up through its parents and folds the settings of the enabled groups it
 * meets into one value.
 */
#include "engine/ui/CanvasGroup.h"

namespace Engine::UI {

namespace {
template <class F>
void ForGroups(const SceneObject& object, F f) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->Enabled() || g->IsDestroyed()) continue;
            // A group that ignores its parents still applies its own values before the walk ends.
            f(*g);
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

// Groups of 0.5 and 0.8 give 0.4; with no group the result is 1.
float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.f;
    ForGroups(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
    bool v = true;
    ForGroups(object, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
    bool v = true;
    ForGroups(object, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

}  // namespace Engine::UI

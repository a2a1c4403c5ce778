// CanvasGroup: fades and gates a whole subtree. Alphas multiply down nested groups;
// interactable and blocksRaycasts are and-ed, unless a group ignores its parents.
// RectMask2D clips everything below it to its rectangle (drawing and hit-testing).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Engine::UI {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined values of every enabled group from `object` up.
    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);

    void Fields(FieldVisitor& f) override;
};

class RectMask2D : public Component {};

}  // namespace Engine::UI

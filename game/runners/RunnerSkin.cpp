/*
 * Tints and scales the skinned mesh found below a runner, using a per-renderer property block so
 * that the material shared by other runners stays unchanged.
 */
#include "game/runners/RunnerSkin.h"

#include "engine/render/SkinnedMeshRenderer.h"

namespace Cragwatch {

void ApplySkin(Engine::SceneObject& runner, const Skin& skin) {
    auto* body = runner.GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    if (!body) return;
    Engine::MaterialPropertyBlock block;
    // Existing overrides are read first, because SetPropertyBlock replaces the whole block.
    body->GetPropertyBlock(block);
    block.SetColor("_Color", skin.bodyColor);
    body->SetPropertyBlock(block);
    body->Owner().SetLocalScale(skin.bodyScale);
}

}  // namespace Cragwatch

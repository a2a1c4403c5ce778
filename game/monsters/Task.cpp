/*
 * Refreshes the task icon from the current game mode whenever the component is enabled; if the
 * mode or its picture is missing, the icon stays as it was.
 */
#include "game/monsters/Task.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace Cragwatch::UI {

void Task::DoEnable() {
    BaseMono::DoEnable();
    GameMode* mode = gameMode ? gameMode->Value() : nullptr;
    if (!taskIcon || !mode || !mode->bigIcon) return;
    Engine::Texture* tex = mode->bigIcon->Get();
    if (!tex) return;
    // Texture pixels are used directly as UI units: a 512 by 256 picture gives a rect of 512 by
    // 256.
    Engine::Vector2 size(static_cast<float>(tex->Width()), static_cast<float>(tex->Height()));
    taskIcon->SetTexture(Engine::UI::UIRenderer::Instance().Register(*tex), size);
    if (auto* rt = taskIcon->Owner().GetComponent<Engine::UI::RectTransform>())
        rt->SetSizeDelta(size);
}

void Task::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("gameMode", gameMode);
    f("taskIcon", taskIcon);
}

}  // namespace Cragwatch::UI

#include "engine/ui/UISystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Engine::UI {

void UISystem::Install(Application& app) {
    Input::Instance().SetOverUIQuery(
        [](Vector2 p) { return EventSystem::Current().IsPointerOverUI(p); });
    app.AddPhaseCallback(FramePhase::Input,
                         [] { EventSystem::Current().Process(Input::Instance()); });
    app.AddPhaseCallback(FramePhase::UILayout, [] { Canvas::UpdateAll(); });
}

}  // namespace Engine::UI

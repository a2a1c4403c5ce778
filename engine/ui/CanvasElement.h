// Components their canvas refreshes once per frame, parents first, before it builds its
// mesh: layout groups and fitters (which rebuild only when their inputs changed, never
// every frame) and selectables (whose tint follows interactable state).
#pragma once

namespace Engine::UI {

class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void CanvasUpdate() = 0;
};

}  // namespace Engine::UI

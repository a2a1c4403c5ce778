// Components that size or place rectangles (layout groups, fitters, the safe-area fitter).
// The canvas asks each one per frame, parents first, whether its inputs changed; a
// controller that finds them changed rebuilds (rebuild on change, never every frame).
#pragma once

namespace Engine::UI {

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void CheckLayout() = 0;
};

}  // namespace Engine::UI

// InputHandler: publishes the first touch finger (released fingers included, fingers that
// started over UI left out) in its own record, every tick, until told to stop.
#pragma once

#include <vector>

#include "framework/core/BaseMono.h"
#include "framework/input/InputHandlerData.h"

namespace Kestrune::Input {

// The finger filter of the touch input: which fingers count.
struct FingerFilter {
    bool ignoreStartedOverGui = true;
    bool includeReleased = true;
    void GetFingers(std::vector<const Engine::Finger*>& out) const {
        Engine::Input::Instance().GetFingers(out, ignoreStartedOverGui, includeReleased);
    }
};

class InputHandler : public Core::BaseMono {
public:
    InputHandlerDataVariable* inputHandlerDataVariable = nullptr;
    InputHandlerDataPtr data = std::make_shared<InputHandlerData>();
    FingerFilter use;
    std::vector<const Engine::Finger*> fingers;

    void Initialize() override;
    void Tick() override;
    // Stops publishing fingers, for good.
    void OnStopInput() { data->Stopped = true; }
};

}  // namespace Kestrune::Input

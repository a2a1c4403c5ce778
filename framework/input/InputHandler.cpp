/*
 * Shares one input record at start and rewrites its finger every tick.
 */
#include "framework/input/InputHandler.h"

namespace Kestrune::Input {

void InputHandler::Initialize() {
    BaseMono::Initialize();
    if (inputHandlerDataVariable) inputHandlerDataVariable->SetValue(data);
}

void InputHandler::Tick() {
    // Cleared before the Stopped test, so a stopped handler leaves no stale finger.
    data->Finger.reset();
    if (data->Stopped) return;
    use.GetFingers(fingers);
    if (!fingers.empty()) data->Finger = *fingers.front();
}

}  // namespace Kestrune::Input

/*
 * Turns the stored finger into a world point; IsActive tells a missing finger from a real point at
 * zero.
 */
#include "framework/input/InputHandlerData.h"

namespace Kestrune::Input {

Engine::Vector3 InputHandlerData::GetWorldPosition(float distance) const {
    if (!Finger) return Engine::Vector3(0.f);
    return Engine::Input::Instance().WorldPosition(*Finger, distance);
}

}  // namespace Kestrune::Input

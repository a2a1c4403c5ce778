// InputHandlerData: the player's input record, shared by reference through an
// InputHandlerDataVariable. The joystick writes Direction in place (readers keep the record
// they took); InputHandler publishes the first touch finger in its own record.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "framework/variables/BaseVariable.h"

namespace Kestrune::Input {

class InputHandlerData {
public:
    std::optional<Engine::Finger> Finger;
    bool Stopped = false;
    // Zero when released, else at most length 1 (exactly 1 outside the background).
    Engine::Vector2 Direction{0.f};

    bool IsActive() const { return Finger.has_value(); }
    bool Down() const { return Finger && Finger->down; }
    bool Up() const { return Finger && Finger->up; }
    bool Drag() const { return Finger && !Finger->startedOverUI && Finger->touching; }
    bool Tap() const { return Finger && Finger->tap; }
    // The finger projected into the world at `distance` from the camera; zero without one.
    Engine::Vector3 GetWorldPosition(float distance) const;
};

using InputHandlerDataPtr = std::shared_ptr<InputHandlerData>;

// The record is made by code, never authored: nothing to load or show.
inline void VisitField(Engine::FieldVisitor&, Engine::FieldKey, InputHandlerDataPtr&) {}

class InputHandlerDataVariable : public Variables::BaseVariable<InputHandlerDataPtr> {};
class InputHandlerDataReference
    : public Variables::BaseReference<InputHandlerDataPtr, InputHandlerDataVariable> {};

}  // namespace Kestrune::Input

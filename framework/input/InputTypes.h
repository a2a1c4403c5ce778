// The input module's authored types: the on-screen joystick and the player's input record.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Input {

void RegisterInputTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Input

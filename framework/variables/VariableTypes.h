// The variables module's authored types: every variable asset and variable listener.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Variables {

void RegisterVariableTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Variables

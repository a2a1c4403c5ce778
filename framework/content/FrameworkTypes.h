// The framework's authored types, by name, for the content loader; and the response
// operations its components offer to authored event responses.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Content {

void RegisterFrameworkTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Content

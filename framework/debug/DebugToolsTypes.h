// The debug tools' authored types.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Debug {

void RegisterDebugToolsTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Debug

// The result popups' authored types.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch::UI {

void RegisterResultsTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch::UI

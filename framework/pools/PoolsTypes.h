// The pool module's authored types: the pool asset and its helper components.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Pools {

void RegisterPoolsTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Pools

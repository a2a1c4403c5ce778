// The collections module's authored types: the object and position collections.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Kestrune::Collections {

void RegisterCollectionTypes(Engine::Content::TypeRegistry& types);

}  // namespace Kestrune::Collections

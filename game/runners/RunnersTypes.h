// Content types of the runners module.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterRunnersTypes(Engine::Content::TypeRegistry& t);

}  // namespace Cragwatch

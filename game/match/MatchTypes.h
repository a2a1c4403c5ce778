// The match module's authored types (the leaderboard) for the content loader.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterMatchTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch

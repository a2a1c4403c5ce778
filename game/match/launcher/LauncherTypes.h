// The match launcher's authored type: the GameLauncher component and the operations the match
// scene's listeners call on it.
#pragma once

#include "engine/content/TypeRegistry.h"

namespace Cragwatch {

void RegisterLauncherTypes(Engine::Content::TypeRegistry& types);

}  // namespace Cragwatch

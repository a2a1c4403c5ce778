#include "game/registration/GameTypes.h"

namespace Cragwatch {

void RegisterGameTypes(Engine::Content::TypeRegistry& types) {
    // One call per game module, in layer order (progression and characters before the
    // modules that build on them).
    (void)types;
}

}  // namespace Cragwatch

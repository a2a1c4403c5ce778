#include "game/registration/GameTypes.h"

#include "game/characters/CharactersTypes.h"
#include "rendering/effects/EffectsTypes.h"

namespace Cragwatch {

void RegisterGameTypes(Engine::Content::TypeRegistry& types) {
    // One call per game module, in layer order (progression and characters before the
    // modules that build on them).
    Effects::RegisterEffectsTypes(types);
    Characters::RegisterCharactersTypes(types);
}

}  // namespace Cragwatch

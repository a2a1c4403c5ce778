#include "game/characters/CharactersTypes.h"

#include "game/characters/Ground.h"

namespace Cragwatch::Characters {

void RegisterCharactersTypes(Engine::Content::TypeRegistry& t) {
    t.Component<Ground>();
}

}  // namespace Cragwatch::Characters

/*
 * Makes Leaderboard known to the content registry as a loadable asset type.
 */
#include "game/match/MatchTypes.h"

#include "engine/core/Fields.h"
#include "game/match/Leaderboard.h"

namespace Cragwatch {

void RegisterMatchTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<Leaderboard>();
}

}  // namespace Cragwatch

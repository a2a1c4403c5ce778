/*
 * Hands the tuning values to the visitor under their member names, after the base's own fields; a
 * new stat has to be listed here to reach it.
 */
#include "game/characters/CharacterStat.h"

#include "engine/core/Fields.h"

namespace Cragwatch::Characters {

void CharacterStat::Fields(Engine::FieldVisitor& f) {
    BaseSO::Fields(f);
    f("iq", iq);
    f("walkSpeed", walkSpeed);
    f("runSpeed", runSpeed);
    f("viewRadius", viewRadius);
    f("viewAngle", viewAngle);
    f("stoppingDistance", stoppingDistance);
    f("wanderingRadius", wanderingRadius);
    f("attackRadius", attackRadius);
    f("dashSpeed", dashSpeed);
    f("acceleration", acceleration);
}

}  // namespace Cragwatch::Characters

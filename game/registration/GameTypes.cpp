/*
 * Fills the content type registry by handing it to each module's own registration function in
 * turn. It registers no type itself, so a new module needs its header included and its call added
 * here.
 */
#include "game/registration/GameTypes.h"

#include "game/audio/AudioTypes.h"
#include "game/characters/CharactersTypes.h"
#include "game/home/HomeTypes.h"
#include "game/hud/HudTypes.h"
#include "game/match/MatchTypes.h"
#include "game/match/launcher/LauncherTypes.h"
#include "game/monsters/MonstersTypes.h"
#include "game/powerupui/PowerupuiTypes.h"
#include "game/progression/ProgressionTypes.h"
#include "game/results/ResultsTypes.h"
#include "game/runners/RunnersTypes.h"
#include "game/world/WorldTypes.h"
#include "rendering/BakedSkinMesh/BakedSkinMeshTypes.h"
#include "rendering/effects/EffectsTypes.h"

namespace Cragwatch {

void RegisterGameTypes(Engine::Content::TypeRegistry& types) {
    // One call per game module, in layer order (progression and characters before the
    // modules that build on them).
    Audio::RegisterAudioTypes(types);
    RegisterProgressionTypes(types);
    Effects::RegisterEffectsTypes(types);
    Kestrune::BakedSkinMesh::RegisterBakedSkinMeshTypes(types);
    Characters::RegisterCharactersTypes(types);
    RegisterWorldTypes(types);
    RegisterMatchTypes(types);
    RegisterRunnersTypes(types);
    RegisterMonstersTypes(types);
    RegisterLauncherTypes(types);
    UI::RegisterResultsTypes(types);
    UI::RegisterHomeTypes(types);
    // This call does more than add types: it also binds the methods that events call by name.
    UI::RegisterPowerupuiTypes(types);
    UI::RegisterHudTypes(types);
}

}  // namespace Cragwatch

/*
 * Makes chapters, skins, power-ups, the two managers and the variable that holds a chapter known
 * to the content type registry as assets.
 */
#include "game/progression/ProgressionTypes.h"

#include "engine/core/Fields.h"
#include "game/progression/GameMode.h"
#include "game/progression/PowerUp.h"
#include "game/progression/Skin.h"

namespace Cragwatch {

void RegisterProgressionTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<GameMode>();
    t.Asset<GameModeVariable>();
    t.Asset<Skin>();
    t.Asset<SkinManager>();
    t.Asset<PowerUp>();
    t.Asset<PowerUpManager>();
}

}  // namespace Cragwatch

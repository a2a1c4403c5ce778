#include "game/characters/CharactersTypes.h"

#include "game/characters/AnimatorEventListener.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterStat.h"
#include "game/characters/FieldOfView.h"
#include "game/characters/FollowCamera.h"
#include "game/characters/Ground.h"
#include "game/characters/MovableCharacter.h"

namespace Cragwatch::Characters {

void RegisterCharactersTypes(Engine::Content::TypeRegistry& t) {
    t.Component<Ground>();
    t.Asset<CharacterStat>();
    t.Asset<CharacterCollection>();
    t.Component<AnimatorEventListener>();
    t.Component<FieldOfView>();
    t.Component<MovableCharacter>();
    t.Asset<CameraVariable>();
    t.Component<FollowCamera>();
    t.Component<CameraVariableSetter>();
    t.Component<KeepFollow>();
    t.Component<Billboard>();
    t.Component<Rotator>();
    t.Component<ShakeRotateAnimation>();
    t.Component<PulseAnimation>();
    t.Component<PulseAnimationVector3>();
    t.Component<PlayAudioRandom>();
    t.Component<TrailRendererReset>();
}

}  // namespace Cragwatch::Characters

/*
 * Registers the module's components and assets with the content type registry, and binds the
 * camera rig's methods to the names under which event responses look them up. The two halves meet
 * in the text "FollowCamera": a response finds a method by that class name and a method name, so
 * renaming either one here cuts off content that uses the old name.
 */
#include "game/characters/CharactersTypes.h"

#include "framework/events/EventResponse.h"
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
    // The match rig follows what the launcher's follow event and Red's focus event carry, and
    // lifts or restores the fog on the result, revive and power-up events.
    using Kestrune::Events::ResponseArg;
    using Kestrune::Events::ResponseMethods;
    // Builds a handler for methods that take an object. The method pointer is captured by value,
    // so the handler stays valid after this function returns. If the argument holds some other
    // kind of value, get_if gives null and the method receives nullptr. The cast to FollowCamera
    // is unchecked and relies on the class name given at registration.
    auto target = [](void (FollowCamera::*op)(Engine::Object*)) {
        return [op](Engine::Object& o, const ResponseArg& a) {
            Engine::Object* const* t = std::get_if<Engine::Object*>(&a);
            (static_cast<FollowCamera&>(o).*op)(t ? *t : nullptr);
        };
    };
    // For methods without a parameter: whatever the event carries is dropped.
    auto plain = [](void (FollowCamera::*op)()) {
        return
            [op](Engine::Object& o, const ResponseArg&) { (static_cast<FollowCamera&>(o).*op)(); };
    };
    ResponseMethods::Register("FollowCamera", "Follow", target(&FollowCamera::Follow));
    ResponseMethods::Register("FollowCamera", "Focus", target(&FollowCamera::Focus));
    ResponseMethods::Register("FollowCamera", "OnWin", plain(&FollowCamera::OnWin));
    ResponseMethods::Register("FollowCamera", "OnLose", plain(&FollowCamera::OnLose));
    ResponseMethods::Register("FollowCamera", "OnRevive", plain(&FollowCamera::OnRevive));
    ResponseMethods::Register("FollowCamera", "OnClosePowerUpPopup",
                              plain(&FollowCamera::OnClosePowerUpPopup));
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

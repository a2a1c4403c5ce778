/*
 * Fills the content loader's type registry, then adds named operations that authored event
 * responses can call. RegisterFrameworkTypes first hands its types to the TypeRegistry as assets
 * or components, then makes ResponseMethods entries keyed by a type name and an operation name.
 * Each entry is a lambda that casts a plain Engine::Object to the named type and calls one method
 * on it. The registry is a parameter, but ResponseMethods is reached through static calls, so the
 * operations do not depend on which registry is passed.
 */
#include "framework/content/FrameworkTypes.h"

#include "engine/audio/AudioSource.h"
#include "framework/collections/Collections.h"
#include "framework/core/BaseLauncher.h"
#include "framework/core/Ticker.h"
#include "framework/events/EngineEventListeners.h"
#include "framework/events/Events.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/input/Joystick.h"
#include "framework/pools/Pools.h"
#include "framework/variables/Variables.h"

namespace Kestrune::Content {

void RegisterFrameworkTypes(Engine::Content::TypeRegistry& t) {
    using namespace Kestrune::Events;
    using namespace Kestrune::Variables;
    using namespace Kestrune::Collections;

    // Asset is for types that live as shared data, such as Pools, which is a BaseSO. Component is
    // for types attached to a scene object, such as DelayDespawn, which is a BaseMono.
    t.Asset<Core::Ticker>();
    t.Asset<Pools::Pools>();

    t.Asset<Event>();
    t.Asset<BooleanEvent>();
    t.Asset<IntegerEvent>();
    t.Asset<FloatEvent>();
    t.Asset<DoubleEvent>();
    t.Asset<StringEvent>();
    t.Asset<ShortDoubleEvent>();
    t.Asset<Vector3Event>();
    t.Asset<RectEvent>();
    t.Asset<ObjectEvent>();
    t.Asset<DictionaryEvent>();
    t.Asset<PlayAudioEvent>();
    t.Asset<FlyCoinEvent>();
    t.Asset<LoadingScreenEvent>();
    t.Asset<AdsShowRewardedEvent>();

    t.Asset<BooleanVariable>();
    t.Asset<IntegerVariable>();
    t.Asset<FloatVariable>();
    t.Asset<DoubleVariable>();
    t.Asset<StringVariable>();
    t.Asset<ShortDoubleVariable>();
    t.Asset<Vector3Variable>();
    t.Asset<RectVariable>();
    t.Asset<BoundsVariable>();
    t.Asset<ObjectVariable>();
    t.Asset<TransformVariable>();
    t.Asset<AudioClipVariable>();
    t.Asset<CameraVariable>();

    t.Asset<ObjectCollection>();
    t.Asset<Vector3Collection>();

    t.Component<Core::BaseLauncher>();
    t.Component<Pools::DelayDespawn>();
    t.Component<Pools::PooledParticleCallback>();
    t.Component<EventDispatcher>();
    t.Component<ButtonClickListener>();
    t.Component<ParticleStoppedListener>();
    t.Component<Input::Joystick>();
    // Registered as an asset although it stands among the components: the call decides the kind,
    // not the position in the list.
    t.Asset<Input::InputHandlerDataVariable>();
    t.Component<EventListener>();
    t.Component<CombinedEventListener>();
    t.Component<BooleanEventListener>();
    t.Component<IntegerEventListener>();
    t.Component<FloatEventListener>();
    t.Component<DoubleEventListener>();
    t.Component<StringEventListener>();
    t.Component<ShortDoubleEventListener>();
    t.Component<ShortDoubleConvertibleEventListener>();
    t.Component<Vector3EventListener>();
    t.Component<RectEventListener>();
    t.Component<ObjectEventListener>();
    t.Component<DictionaryEventListener>();
    t.Component<PlayAudioEventListener>();
    t.Component<FlyCoinEventListener>();
    t.Component<LoadingScreenEventListener>();
    t.Component<AdsShowRewardedEventListener>();
    t.Component<IntegerConvertibleEventListener>();
    t.Component<FloatConvertibleEventListener>();
    t.Component<BooleanVariableListener>();
    t.Component<IntegerVariableListener>();
    t.Component<FloatVariableListener>();
    t.Component<DoubleVariableListener>();
    t.Component<StringVariableListener>();
    t.Component<ShortDoubleVariableListener>();
    t.Component<RectVariableListener>();
    t.Component<IntegerConvertibleVariableListener>();
    t.Component<FloatConvertibleVariableListener>();

    // The static_cast is unchecked, so the type name in the key must match the class cast to;
    // under another name the lambda would treat an unrelated object as an EventDispatcher.
    ResponseMethods::Register(
        "EventDispatcher", "Dispatch",
        [](Engine::Object& o, const ResponseArg&) { static_cast<EventDispatcher&>(o).Dispatch(); });
    // The global sound player is an AudioSource wired to a PlayAudioEventListener.
    ResponseMethods::Register(
        "AudioSource", "PlayOneShot", [](Engine::Object& o, const ResponseArg& a) {
            // Of the operations here only this one reads its argument. A null clip plays nothing,
            // and the test must come before clip->Shared() dereferences it.
            const Engine::AudioClip* clip = std::get<const Engine::AudioClip*>(a);
            if (!clip) return;
            static_cast<Engine::AudioSource&>(o).PlayOneShot(clip->Shared());
        });
    // The response only starts the return: OnParticleSystemStopped waits one frame before it calls
    // Despawn on the owner.
    ResponseMethods::Register(
        "PooledParticleCallback", "OnParticleSystemStopped",
        [](Engine::Object& o, const ResponseArg&) {
            static_cast<Pools::PooledParticleCallback&>(o).OnParticleSystemStopped();
        });
    // Play and Stop share the type name with PlayOneShot and are told apart by the operation name.
    // A clip sent with the response is ignored by both.
    ResponseMethods::Register("AudioSource", "Play", [](Engine::Object& o, const ResponseArg&) {
        static_cast<Engine::AudioSource&>(o).Play();
    });
    ResponseMethods::Register("AudioSource", "Stop", [](Engine::Object& o, const ResponseArg&) {
        static_cast<Engine::AudioSource&>(o).Stop();
    });
}

}  // namespace Kestrune::Content

/*
 * Makes the event assets and their listener components known to the content registry, and fills
 * the response table with the operations that authored calls may name. Together they let content
 * connect an event to an action without code for each pairing. It has to run before a response
 * uses one of these operations, because ResponseCall::Invoke throws on an unknown name.
 */
#include "framework/events/EventTypes.h"

#include "engine/audio/AudioSource.h"
#include "framework/core/Pools.h"
#include "framework/events/EngineEventListeners.h"
#include "framework/events/Events.h"
#include "framework/events/PlayAudioEvent.h"

namespace Kestrune::Events {

void RegisterEventTypes(Engine::Content::TypeRegistry& t) {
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

    t.Component<EventDispatcher>();
    t.Component<ButtonClickListener>();
    t.Component<ParticleStoppedListener>();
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

    // The first string must equal the component's type name, since Invoke compares it with
    // CachedTypeName to choose the receiver. The static_cast checks nothing itself and relies on
    // that match.
    ResponseMethods::Register(
        "EventDispatcher", "Dispatch",
        [](Engine::Object& o, const ResponseArg&) { static_cast<EventDispatcher&>(o).Dispatch(); });
    // The global sound player is an AudioSource wired to a PlayAudioEventListener.
    ResponseMethods::Register(
        "AudioSource", "PlayOneShot", [](Engine::Object& o, const ResponseArg& a) {
            // The argument must hold a clip pointer: a call that passes no value throws here, and
            // Invoke reports it as the wrong kind. A null clip is a valid payload and plays
            // nothing.
            const Engine::AudioClip* clip = std::get<const Engine::AudioClip*>(a);
            if (!clip) return;
            static_cast<Engine::AudioSource&>(o).PlayOneShot(clip->Shared());
        });
    // Lets a ParticleStoppedListener hand the end of an effect to this component.
    ResponseMethods::Register(
        "PooledParticleCallback", "OnParticleSystemStopped",
        [](Engine::Object& o, const ResponseArg&) {
            static_cast<Pools::PooledParticleCallback&>(o).OnParticleSystemStopped();
        });
    // Play and Stop ignore the argument, so an event with any kind of value can trigger them.
    ResponseMethods::Register("AudioSource", "Play", [](Engine::Object& o, const ResponseArg&) {
        static_cast<Engine::AudioSource&>(o).Play();
    });
    ResponseMethods::Register("AudioSource", "Stop", [](Engine::Object& o, const ResponseArg&) {
        static_cast<Engine::AudioSource&>(o).Stop();
    });
}

}  // namespace Kestrune::Events

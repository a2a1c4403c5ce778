#include "framework/events/EventTypes.h"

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

    ResponseMethods::Register(
        "EventDispatcher", "Dispatch",
        [](Engine::Object& o, const ResponseArg&) { static_cast<EventDispatcher&>(o).Dispatch(); });
}

}  // namespace Kestrune::Events

// The framework's event types: each value type has its event asset, its response and its
// listener component (and, for numbers, a convertible listener).
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "framework/events/BaseEvent.h"
#include "framework/events/EventData.h"
#include "framework/events/Listeners.h"

namespace Engine {
// Only pointers to the clip are named here, so a forward declaration is enough.
class AudioClip;
}

namespace Kestrune::Events {

class Event : public BaseEvent<> {};
class EventListener : public BaseEventListener<Event, EventResponse> {};
class CombinedEventListener : public BaseCombinedEventListener<Event, EventResponse> {};

// Declares the event asset and the listener for one value type: (Boolean, bool) gives BooleanEvent
// and BooleanEventListener. The matching response, here BooleanEventResponse, must be declared
// before the macro is used. A value type with a bare comma in it would be split into two macro
// arguments.
#define KESTRUNE_EVENT_FAMILY(Name, ValueType)          \
    class Name##Event : public BaseEvent<ValueType> {}; \
    class Name##EventListener : public BaseEventListener<Name##Event, Name##EventResponse> {};

// The responses for bool, int32_t, float, std::string and ShortDouble come from Listeners.h, where
// the convertible listener holds them as members.
class DoubleEventResponse : public BaseEventResponse<double> {};
class Vector3EventResponse : public BaseEventResponse<Engine::Vector3> {};
class RectEventResponse : public BaseEventResponse<Engine::Rect> {};
class ObjectEventResponse : public BaseEventResponse<Engine::Object*> {};
class DictionaryEventResponse : public BaseEventResponse<DictionaryData> {};
// Has no line in the family list below: PlayAudioEvent overrides Raise, so it and its listener are
// written out in PlayAudioEvent.h.
class PlayAudioEventResponse : public BaseEventResponse<const Engine::AudioClip*> {};
class FlyCoinEventResponse : public BaseEventResponse<FlyCoinData> {};
class LoadingScreenEventResponse : public BaseEventResponse<LoadingScreenData> {};
class AdsShowRewardedEventResponse : public BaseEventResponse<AdsShowRewardedData> {};

KESTRUNE_EVENT_FAMILY(Boolean, bool)
KESTRUNE_EVENT_FAMILY(Integer, int32_t)
KESTRUNE_EVENT_FAMILY(Float, float)
KESTRUNE_EVENT_FAMILY(Double, double)
KESTRUNE_EVENT_FAMILY(String, std::string)
KESTRUNE_EVENT_FAMILY(ShortDouble, DataTypes::ShortDouble)
KESTRUNE_EVENT_FAMILY(Vector3, Engine::Vector3)
KESTRUNE_EVENT_FAMILY(Rect, Engine::Rect)
KESTRUNE_EVENT_FAMILY(Object, Engine::Object*)
KESTRUNE_EVENT_FAMILY(Dictionary, DictionaryData)
KESTRUNE_EVENT_FAMILY(FlyCoin, FlyCoinData)
KESTRUNE_EVENT_FAMILY(LoadingScreen, LoadingScreenData)
KESTRUNE_EVENT_FAMILY(AdsShowRewarded, AdsShowRewardedData)
#undef KESTRUNE_EVENT_FAMILY

class IntegerConvertibleEventListener : public BaseConvertibleEventListener<int32_t, IntegerEvent> {
};
// Works with the convert types None, String and Float; another kind throws when the event is
// raised.
class FloatConvertibleEventListener : public BaseConvertibleEventListener<float, FloatEvent> {};
class ShortDoubleConvertibleEventListener
    : public BaseConvertibleEventListener<DataTypes::ShortDouble, ShortDoubleEvent> {};

// Raises its event when initialised with dispatchOnEnable set, or whenever Dispatch is called
// (buttons, animation events).
class EventDispatcher : public Core::BaseMono {
public:
    // Must be set before Dispatch runs, since null throws there.
    Event* event = nullptr;
    // Read only in Initialize, so a change after that raises nothing by itself.
    bool dispatchOnEnable = false;

    void Initialize() override;
    void Dispatch();
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Events

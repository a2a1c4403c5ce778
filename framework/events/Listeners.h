// The listener components: each connects event assets to an authored response and hears
// them exactly while enabled (register in ListenEvents, unregister in StopListenEvents).
//   BaseEventListener<TEvent, TResponse>          one event; the value type is TEvent's
//   BaseCombinedEventListener<TEvent, TResponse>  several events, one response
//   BaseConvertibleEventListener<TType, TEvent>   picks a response by ConvertType, and
//                                                 can format the value as text
// A missing response is skipped by the plain and combined listeners; the convertible
// listener treats it as an authoring error (throws, ending the raise). Each stops listening
// to the events it registered with, even if its `event` field changed in between.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "framework/core/BaseMono.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/events/EventResponse.h"
#include "framework/events/Formatting.h"
#include "framework/events/ShortDoubleField.h"

namespace Kestrune::Events {

namespace detail {
// A missing event is logged, not thrown, so the component carries on without it and a combined
// listener still attaches to its other events.
template <class E>
void Attach(E* e, typename E::Listener* l, const Core::BaseMono& owner) {
    if (e)
        e->AddListener(l);
    else
        Engine::Log::Error(owner.TypeName() + " has no event to listen to", owner.Owner().Name());
}
}  // namespace detail

// Only declared: the default third argument takes the listener interface from TEvent, and the
// specialisation below unpacks its value types. A TEvent whose Listener is not an IEventListener
// does not compile.
template <class TEvent, class TResponse, class L = typename TEvent::Listener>
class BaseEventListener;

template <class TEvent, class TResponse, class... T>
class BaseEventListener<TEvent, TResponse, IEventListener<T...>> : public Core::BaseMono,
                                                                   public IEventListener<T...> {
public:
    TEvent* event = nullptr;
    TResponse response;

    void ListenEvents() override {
        Core::BaseMono::ListenEvents();
        // Drops an earlier registration first, so a second call without a stop in between leaves
        // no registration on the old event.
        if (listening_) listening_->RemoveListener(this);
        detail::Attach(event, this, *this);
        // Null is stored too when Attach found no event, which is why each use tests the pointer.
        listening_ = event;
    }
    void StopListenEvents() override {
        Core::BaseMono::StopListenEvents();
        if (listening_) listening_->RemoveListener(this);
        listening_ = nullptr;
    }
    // For an event without a value the pack is empty and Invoke gets no arguments.
    void OnEventRaised(const T&... value) override {
        if (response.IsSet()) response.Invoke(value...);
    }
    void Fields(Engine::FieldVisitor& f) override {
        Core::BaseMono::Fields(f);
        f("event", event);
        f("response", response);
    }

private:
    // The event this listener is registered with, or null. It is not owned, and it must still
    // exist when listening stops, because RemoveListener is called on it.
    TEvent* listening_ = nullptr;
};

template <class TEvent, class TResponse, class L = typename TEvent::Listener>
class BaseCombinedEventListener;

template <class TEvent, class TResponse, class... T>
class BaseCombinedEventListener<TEvent, TResponse, IEventListener<T...>>
    : public Core::BaseMono, public IEventListener<T...> {
public:
    // Each of these runs the same response, which is not told which event was raised. A null entry
    // logs an error and the rest are still attached.
    std::vector<TEvent*> events;
    TResponse response;

    void ListenEvents() override {
        Core::BaseMono::ListenEvents();
        Detach();
        for (TEvent* e : events) detail::Attach(e, this, *this);
        // A copy, so edits to the public list while listening cannot change which events Detach
        // visits. Null entries are copied along and skipped there.
        listening_ = events;
    }
    void StopListenEvents() override {
        Core::BaseMono::StopListenEvents();
        Detach();
    }
    void OnEventRaised(const T&... value) override {
        if (response.IsSet()) response.Invoke(value...);
    }
    void Fields(Engine::FieldVisitor& f) override {
        Core::BaseMono::Fields(f);
        f("events", events);
        f("response", response);
    }

private:
    void Detach() {
        for (TEvent* e : listening_)
            if (e) e->RemoveListener(this);
        // Emptying the list makes a repeated call do nothing, so ListenEvents can call Detach
        // whether or not it was listening.
        listening_.clear();
    }
    std::vector<TEvent*> listening_;
};

// The values double as positions in the name table at the end of this header, so keep both in
// step.
enum class ConvertType : int32_t {
    None = 0,
    Integer = 1,
    Float = 2,
    Boolean = 3,
    String = 4,
    ShortDouble = 5
};

// These responses are defined here because the convertible listener below holds them by value and
// needs the complete types. Events.h includes this header and builds on them.
class EventResponse : public BaseEventResponse<> {};
class BooleanEventResponse : public BaseEventResponse<bool> {};
class IntegerEventResponse : public BaseEventResponse<int32_t> {};
class FloatEventResponse : public BaseEventResponse<float> {};
class StringEventResponse : public BaseEventResponse<std::string> {};
class ShortDoubleEventResponse : public BaseEventResponse<DataTypes::ShortDouble> {};

// Sends one value to the response chosen by convertType. The only real conversion is to text; the
// other typed kinds pass the value on unchanged and need TType to be exactly that type.
template <class TType, class TEvent>
class BaseConvertibleEventListener : public Core::BaseMono, public IEventListener<TType> {
public:
    TEvent* event = nullptr;
    // None raises the plain response and drops the value.
    ConvertType convertType = ConvertType::None;
    // Used only for String; the default shows the value's text alone, while "{0:0.#}" would shape
    // a number.
    std::string format = "{0}";
    // Only the response picked by convertType has to be set; the others are not looked at.
    EventResponse response;
    IntegerEventResponse integerResponse;
    FloatEventResponse floatResponse;
    BooleanEventResponse booleanResponse;
    StringEventResponse stringResponse;
    ShortDoubleEventResponse shortDoubleResponse;

    void ListenEvents() override {
        Core::BaseMono::ListenEvents();
        if (listening_) listening_->RemoveListener(this);
        detail::Attach(event, this, *this);
        listening_ = event;
    }
    void StopListenEvents() override {
        Core::BaseMono::StopListenEvents();
        if (listening_) listening_->RemoveListener(this);
        listening_ = nullptr;
    }

    // With an int32_t value, Integer reaches integerResponse, String formats it, and Float breaks
    // out of the switch to the throw at the end.
    void OnEventRaised(const TType& value) override {
        switch (convertType) {
            case ConvertType::None:
                return Need(response).Invoke();
            case ConvertType::String:
                return Need(stringResponse).Invoke(Format(format, value));
            case ConvertType::Integer:
                // The compile-time test drops the call for other value types, which might not
                // compile or might convert silently.
                if constexpr (std::is_same_v<TType, int32_t>)
                    return Need(integerResponse).Invoke(value);
                break;
            case ConvertType::Float:
                if constexpr (std::is_same_v<TType, float>)
                    return Need(floatResponse).Invoke(value);
                break;
            case ConvertType::Boolean:
                if constexpr (std::is_same_v<TType, bool>)
                    return Need(booleanResponse).Invoke(value);
                break;
            case ConvertType::ShortDouble:
                if constexpr (std::is_same_v<TType, DataTypes::ShortDouble>)
                    return Need(shortDoubleResponse).Invoke(value);
                break;
        }
        // Reached when the kind does not match TType, or when convertType holds a number outside
        // the enum.
        throw std::logic_error(TypeName() + " on \"" + Owner().Name() +
                               "\" cannot convert its value to kind " +
                               std::to_string(static_cast<int>(convertType)));
    }

    void Fields(Engine::FieldVisitor& f) override {
        Core::BaseMono::Fields(f);
        f("event", event);
        f("convertType", convertType);
        f("format", format);
        f("response", response);
        f("integerResponse", integerResponse);
        f("floatResponse", floatResponse);
        f("booleanResponse", booleanResponse);
        f("stringResponse", stringResponse);
        f("shortDoubleResponse", shortDoubleResponse);
    }

private:
    // Turns an unset response into an exception before Invoke. Being a template, it hands back the
    // concrete response type, so Invoke keeps its own parameter type.
    template <class R>
    R& Need(R& r) {
        if (!r.IsSet())
            throw std::logic_error(TypeName() + " on \"" + Owner().Name() +
                                   "\" has no response for its convert type");
        return r;
    }
    TEvent* listening_ = nullptr;
};

}  // namespace Kestrune::Events

// Stands outside Kestrune::Events because a specialisation must be declared in a namespace that
// encloses the template.
template <>
struct Engine::EnumNames<Kestrune::Events::ConvertType> {
    static std::span<const std::string_view> Get() {
        // Static because the returned span only points at the array, which has to outlive the
        // call.
        static constexpr std::array<std::string_view, 6> names{"None",    "Integer", "Float",
                                                               "Boolean", "String",  "ShortDouble"};
        return names;
    }
};

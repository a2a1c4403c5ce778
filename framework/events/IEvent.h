// Event interfaces: a listener hears an event with no value (IEventListener<>) or with one
// value (IEventListener<T>); an event takes listeners and raises them (observer pattern).
#pragma once

namespace Kestrune::Events {

template <class... T>
class IEventListener {
public:
    virtual ~IEventListener() = default;
    virtual void OnEventRaised(const T&... value) = 0;
};

// Marker of the response types.
class IEventResponse {
public:
    virtual ~IEventResponse() = default;
};

template <class... T>
class IEvent {
public:
    virtual ~IEvent() = default;
    virtual void Raise(const T&... value) = 0;
    virtual void AddListener(IEventListener<T...>* listener) = 0;
    virtual void RemoveListener(IEventListener<T...>* listener) = 0;
    virtual void RemoveAll() = 0;
};

}  // namespace Kestrune::Events

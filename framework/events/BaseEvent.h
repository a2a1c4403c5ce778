// BaseEvent<>: the event asset without a value; BaseEvent<T>: with a value. Raising calls
// every registered listener by position from the last to the first, reading the live list
// at each step. So the newest listener hears first, a listener that removes itself does not
// disturb the rest of the raise, and one added during a raise is first called by the next.
// A listener's failure propagates to the raiser and ends the raise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "framework/core/BaseSO.h"
#include "framework/events/IEvent.h"

namespace Kestrune::Events {

template <class... T>
class BaseEvent : public Core::BaseSO, public IEvent<T...> {
public:
    using Listener = IEventListener<T...>;

    void Raise(const T&... value) override {
        // Positions run down from the last; the live list is read again only after a
        // listener changed it (the change counter), so a quiet raise is a plain loop. A
        // listener may have removed others below it: never read past the live end.
        Listener* const* data = listeners.data();
        size_t size = listeners.size();
        uint64_t seen = changes_;
        for (size_t i = size; i-- > 0;) {
            if (seen != changes_) {
                data = listeners.data();
                size = listeners.size();
                seen = changes_;
            }
            if (i < size) data[i]->OnEventRaised(value...);
        }
    }
    // Appends unless already registered (identity).
    void AddListener(Listener* listener) override {
        if (!listener) return;
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
        ++changes_;
    }
    void RemoveListener(Listener* listener) override {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it != listeners.end()) listeners.erase(it);
        ++changes_;
    }
    void RemoveAll() override {
        listeners.clear();
        ++changes_;
    }

    size_t ListenerCount() const { return listeners.size(); }

protected:
    std::vector<Listener*> listeners;

private:
    uint64_t changes_ = 0;
};

// The typed event also keeps a hand-raise value for the authoring tool; the game never reads it.
template <class T>
class BaseEvent<T> : public Core::BaseSO, public IEvent<T> {
public:
    using Listener = IEventListener<T>;
    using ValueType = T;

    T debugValue{};

    void AddListener(Listener* listener) override {
        if (!listener) return;
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
        ++changes_;
    }
    void RemoveListener(Listener* listener) override {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it != listeners.end()) listeners.erase(it);
        ++changes_;
    }
    void RemoveAll() override {
        listeners.clear();
        ++changes_;
    }
    void Raise(const T& value) override {
        // Positions run down from the last; the live list is read again only after a
        // listener changed it (the change counter), so a quiet raise is a plain loop.
        Listener* const* data = listeners.data();
        size_t size = listeners.size();
        uint64_t seen = changes_;
        for (size_t i = size; i-- > 0;) {
            if (seen != changes_) {
                data = listeners.data();
                size = listeners.size();
                seen = changes_;
            }
            if (i < size) data[i]->OnEventRaised(value);
        }
    }

    size_t ListenerCount() const { return listeners.size(); }

protected:
    std::vector<Listener*> listeners;

private:
    uint64_t changes_ = 0;
};

}  // namespace Kestrune::Events

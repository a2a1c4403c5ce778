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

// The registered listeners of one event and the raise walk they share.
template <class Listener>
class ListenerList {
public:
    // Appends unless already registered (identity).
    void Add(Listener* listener) {
        if (!listener) return;
        if (std::find(items_.begin(), items_.end(), listener) == items_.end())
            items_.push_back(listener);
        ++changes_;
    }
    void Remove(Listener* listener) {
        auto it = std::find(items_.begin(), items_.end(), listener);
        if (it != items_.end()) items_.erase(it);
        ++changes_;
    }
    void Clear() {
        items_.clear();
        ++changes_;
    }
    size_t Size() const { return items_.size(); }

    // Calls `call(listener)` by position from the last to the first. The live list is read
    // again only after a listener changed it (the change counter), so a quiet raise is a
    // plain loop; a listener may have removed others below it: never read past the live end.
    template <class F>
    void RaiseFromLast(F&& call) {
        Listener* const* data = items_.data();
        size_t size = items_.size();
        uint64_t seen = changes_;
        for (size_t i = size; i-- > 0;) {
            if (seen != changes_) {
                data = items_.data();
                size = items_.size();
                seen = changes_;
            }
            if (i < size) call(*data[i]);
        }
    }

private:
    std::vector<Listener*> items_;
    uint64_t changes_ = 0;
};

template <class... T>
class BaseEvent : public Core::BaseSO, public IEvent<T...> {
public:
    using Listener = IEventListener<T...>;

    void Raise(const T&... value) override {
        listeners.RaiseFromLast([&](Listener& l) { l.OnEventRaised(value...); });
    }
    void AddListener(Listener* listener) override { listeners.Add(listener); }
    void RemoveListener(Listener* listener) override { listeners.Remove(listener); }
    void RemoveAll() override { listeners.Clear(); }

    size_t ListenerCount() const { return listeners.Size(); }

protected:
    ListenerList<Listener> listeners;
};

// The typed event also keeps a hand-raise value for the authoring tool; the game never reads it.
template <class T>
class BaseEvent<T> : public Core::BaseSO, public IEvent<T> {
public:
    using Listener = IEventListener<T>;
    using ValueType = T;

    T debugValue{};

    void AddListener(Listener* listener) override { listeners.Add(listener); }
    void RemoveListener(Listener* listener) override { listeners.Remove(listener); }
    void RemoveAll() override { listeners.Clear(); }
    void Raise(const T& value) override {
        listeners.RaiseFromLast([&](Listener& l) { l.OnEventRaised(value); });
    }

    size_t ListenerCount() const { return listeners.Size(); }

protected:
    ListenerList<Listener> listeners;
};

}  // namespace Kestrune::Events

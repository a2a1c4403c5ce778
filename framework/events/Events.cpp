/*
 * Both ways of firing go through Dispatch, so a dispatcher with dispatchOnEnable set and no event
 * throws out of Initialize, after the base has initialised.
 */
#include "framework/events/Events.h"

#include <stdexcept>

namespace Kestrune::Events {

void EventDispatcher::Initialize() {
    Core::BaseMono::Initialize();
    if (dispatchOnEnable) Dispatch();
}

void EventDispatcher::Dispatch() {
    if (!event)
        throw std::logic_error("EventDispatcher on \"" + Owner().Name() + "\" has no event");
    event->Raise();
}

void EventDispatcher::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("event", event);
    f("dispatchOnEnable", dispatchOnEnable);
}

}  // namespace Kestrune::Events

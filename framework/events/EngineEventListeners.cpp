/*
 * Forwards a component's own event to an authored response. Each listener subscribes in
 * ListenEvents and unsubscribes in StopListenEvents, with sub_ remembering the source and token
 * between the two.
 */
#include "framework/events/EngineEventListeners.h"

#include "engine/core/Fields.h"

namespace Kestrune::Events {

void ButtonClickListener::ListenEvents() {
    BaseMono::ListenEvents();
    // Dropping first means that listening twice leaves one subscription, not two. With no button
    // set, the listener stays unsubscribed.
    sub_.Drop(&Engine::UI::Button::onClick);
    if (Engine::UI::Button* b = button.Get()) {
        sub_.source.Reset(b);
        sub_.token = b->onClick.Add([this] { response.Invoke(); });
    }
}

void ButtonClickListener::StopListenEvents() {
    BaseMono::StopListenEvents();
    sub_.Drop(&Engine::UI::Button::onClick);
}

void ButtonClickListener::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("button", button);
    f("response", response);
}

void ParticleStoppedListener::ListenEvents() {
    BaseMono::ListenEvents();
    sub_.Drop(&Engine::ParticleSystem::stopped);
    if (Engine::ParticleSystem* p = particles.Get()) {
        sub_.source.Reset(p);
        // The callback holds this, so it has to be dropped before the listener is destroyed.
        sub_.token = p->stopped.Add([this] { response.Invoke(); });
    }
}

void ParticleStoppedListener::StopListenEvents() {
    BaseMono::StopListenEvents();
    sub_.Drop(&Engine::ParticleSystem::stopped);
}

void ParticleStoppedListener::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("particles", particles);
    f("response", response);
}

}  // namespace Kestrune::Events

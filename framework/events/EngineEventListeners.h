// Responses to the engine's own component events, so content can wire them like event
// assets: a button's click and a particle effect's stop.
//
//   {"type": "ButtonClickListener", "button": ".",
//    "response": {"calls": [{"target": "Panel", "method": "SceneObject.SetActive",
//                            "forwardValue": false, "constant": "bool", "boolValue": false}]}}
//   {"type": "ParticleStoppedListener", "particles": ".",
//    "response": {"calls": [{"target": ".",
//                            "method": "PooledParticleCallback.OnParticleSystemStopped"}]}}
//
// Each listens while enabled and stops listening to exactly what it subscribed to, even
// when its field was pointed elsewhere in between.
#pragma once

#include "engine/core/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"

namespace Kestrune::Events {

namespace detail {
// The subscription a listener made: the component it listens to and the token.
template <class T>
struct EngineSubscription {
    Engine::Ref<T> source;
    Engine::Event<>::Token token = 0;
    void Drop(Engine::Event<> T::*event) {
        if (T* s = source.Get(); s && token) (s->*event).Remove(token);
        source.Reset(nullptr);
        token = 0;
    }
};
}  // namespace detail

class ButtonClickListener : public Core::BaseMono {
public:
    Engine::Ref<Engine::UI::Button> button;
    EventResponse response;

    void ListenEvents() override;
    void StopListenEvents() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    detail::EngineSubscription<Engine::UI::Button> sub_;
};

class ParticleStoppedListener : public Core::BaseMono {
public:
    Engine::Ref<Engine::ParticleSystem> particles;
    EventResponse response;

    void ListenEvents() override;
    void StopListenEvents() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    detail::EngineSubscription<Engine::ParticleSystem> sub_;
};

}  // namespace Kestrune::Events

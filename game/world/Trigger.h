// Trigger: relays its object's physics callbacks to subscriber lists, so a component on
// another object (a door's notice) can react to a trigger volume without being on it.
#pragma once

#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class Trigger : public Kestrune::Core::BaseMono, public Engine::ICollisionListener {
public:
    Engine::Event<Engine::Collider&> OnTriggerEnterEvent, OnTriggerStayEvent, OnTriggerExitEvent;
    Engine::Event<const Engine::Collision&> OnCollisionEnterEvent, OnCollisionStayEvent,
        OnCollisionExitEvent;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& c) override;
    void OnCollisionStay(const Engine::Collision& c) override;
    void OnCollisionExit(const Engine::Collision& c) override;
};

}  // namespace Cragwatch

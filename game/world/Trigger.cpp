/*
 * Turns six physics callbacks into six events, each passing on the collider or collision it was
 * given. Enter, stay and exit have separate events for triggers and for collisions, so a
 * subscriber hears just the kind and phase it joined.
 */
#include "game/world/Trigger.h"

#include "engine/core/Fields.h"

namespace Cragwatch {

// Each list is walked only when someone listens (most triggers have one subscriber list).
void Trigger::OnTriggerEnter(Engine::Collider& o) {
    if (!OnTriggerEnterEvent.Empty()) OnTriggerEnterEvent(o);
}
void Trigger::OnTriggerStay(Engine::Collider& o) {
    if (!OnTriggerStayEvent.Empty()) OnTriggerStayEvent(o);
}
void Trigger::OnTriggerExit(Engine::Collider& o) {
    if (!OnTriggerExitEvent.Empty()) OnTriggerExitEvent(o);
}
void Trigger::OnCollisionEnter(const Engine::Collision& c) {
    if (!OnCollisionEnterEvent.Empty()) OnCollisionEnterEvent(c);
}
void Trigger::OnCollisionStay(const Engine::Collision& c) {
    if (!OnCollisionStayEvent.Empty()) OnCollisionStayEvent(c);
}
void Trigger::OnCollisionExit(const Engine::Collision& c) {
    if (!OnCollisionExitEvent.Empty()) OnCollisionExitEvent(c);
}

}  // namespace Cragwatch

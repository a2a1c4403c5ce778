// Door: closes a way until the match begins; then the way opens at once (collider and
// carving obstacle off) and the model sinks into the floor before the door object goes.
// DoorBlock: a trigger in front of a door that shows the player a short world-space notice,
// one showing at a time.
#pragma once

#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "framework/core/BaseMono.h"
#include "game/world/Trigger.h"

namespace Cragwatch {

class Door : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Engine::SceneObject> visual;
    Engine::Ref<Engine::NavMeshObstacle> navMeshObstacle;
    Engine::Ref<Engine::BoxCollider> boxCollider;

    void OnMatchBegan(bool value);
    void Fields(Engine::FieldVisitor& f) override;
};

class DoorBlock : public Kestrune::Core::BaseMono {
public:
    Engine::Ref<Trigger> trigger;
    Engine::Ref<Engine::SceneObject> canvas;
    bool showing = false;
    Engine::Vector3 localScale{0.01f, 0.01f, 0.01f};

    void Initialize() override;
    void ListenEvents() override;
    void StopListenEvents() override;
    void OnTrigger(Engine::Collider& other);
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    Engine::Event<Engine::Collider&>::Token token_ = 0;
    Engine::Tween notice_;
};

}  // namespace Cragwatch

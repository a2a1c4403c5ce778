// CollectBox: a box runners pick up, carry, drop and deliver to the goal. On the ground
// (neither flag), carried (Carrying), delivered (Goaled, final). It sits in the shared
// CollectBoxCollection while enabled; a goal that returns delivered boxes to the pool takes
// them out of it, which is why the goal itself counts what it received.
#pragma once

#include <vector>

#include "engine/math/Random.h"
#include "engine/physics/Layers.h"
#include "framework/collections/BaseCollection.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class CollectBox;
class CollectBoxCollection : public Kestrune::Collections::BaseCollection<CollectBox*> {};

class CollectBox : public Kestrune::Core::BaseMono {
public:
    CollectBoxCollection* collectBoxCollection = nullptr;
    Engine::Ref<Engine::SceneObject> visual;
    std::vector<Engine::Ref<Engine::SceneObject>> activeOnCollected;
    std::vector<Engine::Ref<Engine::SceneObject>> deactivateOnPickup;
    Engine::LayerMask groundMask = Engine::LayerMask::Everything();
    bool offsetOnCollect = false;
    Engine::Vector3 onCollectOffset{0.f};

    bool Carrying = false;
    bool Goaled = false;
    Engine::Vector3 originalOffset{0.f};

    void BindVariable() override;
    void UnbindVariable() override;
    void Initialize() override;

    void Collect();
    void OnBeDropped();
    void OnBeDroppedToGoal();
    void Show();
    void Hide();
    // Onto the navigation mesh within 10 units, else onto the floor below (groundMask), else
    // where it is; then a random turn about the vertical axis.
    void DoGround(Engine::Random& random = Engine::Random::Shared());

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch

// Goal: where boxes are delivered. It spawns the match's boxes over the map's areas, counts
// deliveries, shows each delivered box in its own way (the kinds below) and raises its
// collect-done event exactly once, when the count to deliver is reached.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/animation/ClipSampler.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/BaseMono.h"
#include "framework/events/Events.h"
#include "framework/variables/Variables.h"
#include "game/world/CollectBox.h"
#include "game/world/RectArea.h"
#include "rendering/effects/MaterialEffects.h"

namespace Cragwatch {

class Goal;
class GoalVariable : public Kestrune::Variables::BaseVariable<Goal*> {};

class Goal : public Kestrune::Core::BaseMono {
public:
    GoalVariable* goal = nullptr;
    Kestrune::Events::Event* collectDoneEvent = nullptr;
    Kestrune::Variables::IntegerVariable* goalItemCount = nullptr;
    Kestrune::Variables::IntegerVariable* collectedGoalItemCount = nullptr;
    float radius = 3.f;
    Engine::Ref<Engine::SceneObject> redPosition;
    Engine::Ref<Engine::ParticleSystem> firework;

    int32_t GoalCount() const;
    int32_t CollectedCount() const;
    float Progress() const;
    bool IsCollectDone() const { return CollectedCount() >= GoalCount(); }
    virtual Engine::Vector3 Position() const;

    // What the goal itself has received. Runners must count deliveries here and not in the
    // box list: several kinds hand delivered boxes back to the pool, which takes them out
    // of the list.
    int32_t ReceivedCount() const { return CollectedCount(); }
    // How many boxes the goal still needs once the `carried` boxes now on the way arrive.
    // An AI runner picks a box only while this is above 1, leaving the last to the player.
    int32_t RemainingNeeded(int32_t carried) const {
        return GoalCount() - ReceivedCount() - carried;
    }

    void BindVariable() override;
    void UnbindVariable() override;
    void Initialize() override;

    // Sets the count to deliver (some kinds lower it to their slots) and puts `count` items
    // on the map, round-robin over `spawnAreas`.
    virtual void SpawnGoalItem(int32_t goalCount, int32_t count,
                               const std::vector<RectArea*>& spawnAreas);
    void DropCollectItem(CollectBox& collectBox);
    virtual void OnCollectItem(CollectBox& collectBox);
    virtual void OnCollectDone() {}
    void OnWin();

    // The random stream for spawn points and picks (tests give a seeded one).
    Engine::Random* random = &Engine::Random::Shared();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    // The items of the kind, round-robin over the areas, one random point each.
    void SpawnItems(int32_t count, const std::vector<RectArea*>& spawnAreas,
                    const std::vector<const Engine::ObjectTemplate*>& templates);
    void SetGoalCount(int32_t v);
    void ReturnToPool(CollectBox& box);
};

// Blocks that build a centred pyramid, biggest layer at the bottom.
class GoalBlock : public Goal {
public:
    Engine::Vector3 boxSize{1.f, 1.f, 1.f};
    const Engine::ObjectTemplate* boxSlotPrefab = nullptr;
    std::vector<const Engine::ObjectTemplate*> boxPrefab;
    std::deque<Engine::Ref<Engine::SceneObject>> slots;

    struct Layer {
        int columns, rows;
    };
    // The layers for `count` blocks, smallest first: 1x1, 2x1, 3x2, 4x3, ...
    static std::vector<Layer> Layers(int32_t count);
    // The slot offsets from the goal, bottom layer first, exactly `count` of them.
    static std::vector<Engine::Vector3> SlotCoordinates(int32_t count,
                                                        const Engine::Vector3& boxSize);

    void SpawnGoalItem(int32_t goalCount, int32_t count,
                       const std::vector<RectArea*>& spawnAreas) override;
    void OnCollectItem(CollectBox& box) override;
    void CleanUp() override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Items parented into slots; the count to deliver is capped at the slots.
class GoalBulb : public Goal {
public:
    std::vector<const Engine::ObjectTemplate*> bulbPrefab;
    std::vector<Engine::Ref<Engine::SceneObject>> slots;

    void SpawnGoalItem(int32_t goalCount, int32_t count,
                       const std::vector<RectArea*>& spawnAreas) override;
    void OnCollectItem(CollectBox& box) override;
    void Fields(Engine::FieldVisitor& f) override;

protected:
    virtual const std::vector<const Engine::ObjectTemplate*>& ItemTemplates() const {
        return bulbPrefab;
    }
    virtual void SlotFields(Engine::FieldVisitor& f);
};

// Batteries into slots; the big bulb lights when the last one is in.
class GoalBattery : public GoalBulb {
public:
    std::vector<const Engine::ObjectTemplate*> batteryPrefab;
    Engine::Ref<Engine::SceneObject> bulbOff, bulbOn;

    void Initialize() override;
    void OnCollectDone() override;

protected:
    const std::vector<const Engine::ObjectTemplate*>& ItemTemplates() const override {
        return batteryPrefab;
    }
    void SlotFields(Engine::FieldVisitor& f) override;
};

// Ornaments: a delivered item goes back to the pool and the next slot object appears.
class GoalXmas : public Goal {
public:
    std::vector<const Engine::ObjectTemplate*> bulbPrefab;
    std::vector<Engine::Ref<Engine::SceneObject>> slots;

    void Initialize() override;
    void SpawnGoalItem(int32_t goalCount, int32_t count,
                       const std::vector<RectArea*>& spawnAreas) override;
    void OnCollectItem(CollectBox& box) override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Food: delivered items go back to the pool and three containers (juice tanks) fill one after
// another, each through its clip sampler; a delivery that raises a container's share splashes
// its liquid.
class GoalFood : public Goal {
public:
    std::vector<const Engine::ObjectTemplate*> foodPrefab;
    std::vector<Engine::Ref<Engine::SampleAnim>> sampleAnim;
    std::vector<Engine::Ref<Engine::ParticleSystem>> cerealFx;
    // Code-set: the sloshing liquid under each sampler, if any; a delivery that raises a
    // container's share splashes it.
    std::vector<Engine::Ref<Effects::Wobble>> liquidWobble;
    float progress[3] = {0.f, 0.f, 0.f};
    float targetProgress[3] = {0.f, 0.f, 0.f};

    void Initialize() override;
    void SpawnGoalItem(int32_t goalCount, int32_t count,
                       const std::vector<RectArea*>& spawnAreas) override;
    void OnCollectItem(CollectBox& box) override;
    void Tick() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch

// Pools: the one shared asset that recycles scene objects instead of creating and
// destroying them (object pool pattern). Every object it makes carries a PooledObjectId
// naming its template; given back, it is reset (CleanUp), deactivated and parked at the
// back of its template's queue under the persistent object "Pool"; the next Spawn of that
// template takes the front of the queue. An object is always either out (in the active
// list, once) or parked (in its queue, once).
//
// When a scene change starts, everything out is given back and every parked object is
// destroyed, so each scene starts with no pooled objects; later spawns create them anew.
// Steady-state Spawn and Despawn allocate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"

namespace Kestrune::Pools {

// A template to create ahead of time, preSpawn times.
struct PoolData {
    const Engine::ObjectTemplate* prefab = nullptr;
    int32_t preSpawn = 0;
    void Fields(Engine::FieldVisitor& f);
};

// The pool identity of an object it made: the template it came from.
class PooledObjectId : public Engine::Component {
public:
    const Engine::ObjectTemplate* prefab = nullptr;

private:
    friend class Pools;
    // The tree's BaseMono components, kept while the tree's components stay the same (a
    // signature of their handles), so recycling does not search the tree every time.
    std::vector<Engine::Ref<Core::BaseMono>> monos;
    uint64_t signature = 0;
};

class Pools : public Core::BaseSO {
public:
    std::vector<PoolData> poolDatas;

    Pools();
    ~Pools() override;

    // Once per run: the container "Pool" (survives scene loads), the scene-change hook,
    // then the templates of poolDatas created ahead of time. Later calls return at once.
    void Initialize() override;
    // Takes the longest-parked object of the template (creating one when none is parked),
    // moves it under `parent` (none: the active scene's root) keeping its parked world pose,
    // activates it, initialises it when asked, and hands it out.
    Engine::SceneObject& Spawn(const Engine::ObjectTemplate& prefab,
                               Engine::SceneObject* parent = nullptr, bool initialize = false);
    template <class T>
    T* Spawn(const Engine::ObjectTemplate& prefab, Engine::SceneObject* parent = nullptr,
             bool initialize = false) {
        return Spawn(prefab, parent, initialize).template GetComponent<T>();
    }
    // Gives an object back (destroy: destroyed instead of parked). Misuse (not pooled, not
    // out, already parked) logs an error and changes nothing more.
    void Despawn(Engine::SceneObject& object, bool destroy = false);
    // Gives back every object that is out, first handed out first.
    void DespawnAll();
    // Destroys every parked object and forgets the queues.
    void DestroyAll();
    // True when the object was made here and is parked.
    bool Contains(const Engine::SceneObject& object) const;

    // Initialize / CleanUp on every BaseMono of the tree, inactive ones too, depth first.
    void Initialize(Engine::SceneObject& object);
    void CleanUp(Engine::SceneObject& object);

    void PreSpawn();
    void SpawnNew(const Engine::ObjectTemplate& prefab);
    // Makes parked objects of the template until `count` are parked.
    void Reserve(const Engine::ObjectTemplate& prefab, size_t count);

    void OnAfterDeserialize() override { initialized_ = false; }
    void Fields(Engine::FieldVisitor& f) override;

    bool Initialized() const { return initialized_; }
    Engine::SceneObject* Container() const { return container_.Get(); }
    size_t ActiveCount() const { return activePool_.size(); }
    size_t ParkedCount(const Engine::ObjectTemplate& prefab) const;

private:
    // An object made here with its identity component (so recycling needs no lookup).
    struct Out {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<PooledObjectId> id;
    };
    // A first-in first-out queue that reuses its storage (no allocation once warm).
    class Queue {
    public:
        bool Empty() const { return size_ == 0; }
        size_t Size() const { return size_; }
        void Push(Out o);
        Out Pop();
        bool Contains(const Engine::SceneObject* o) const;
        template <class F>
        void ForEach(F f) const {
            for (size_t i = 0; i < size_; ++i) f(items_[(head_ + i) % items_.size()]);
        }

    private:
        std::vector<Out> items_;
        size_t head_ = 0, size_ = 0;
    };

    Engine::SceneObject& EnsureContainer();
    void OnSceneChanging();
    template <class F>
    void EachBaseMono(Engine::SceneObject& object, PooledObjectId* id, F f);

    void MoveTo(Engine::SceneObject& o, Engine::SceneObject* parent);

    std::unordered_map<const Engine::ObjectTemplate*, Queue> waitPool_;
    std::vector<Out> activePool_;
    Engine::Ref<Engine::SceneObject> container_;
    bool initialized_ = false;
    // The scene-change hook calls through this, so a pool that dies first is never called.
    std::shared_ptr<Pools*> self_;
};

// Returns its object to the pool the frame after the particle effect on it reported its end.
class PooledParticleCallback : public Core::BaseMono {
public:
    // Called by the particle effect when it has stopped.
    void OnParticleSystemStopped();
};

// Returns its object to the pool `delay` seconds of game time after each enable, unless it
// was deactivated (returned by someone else) first.
class DelayDespawn : public Core::BaseMono {
public:
    float delay = 0.f;
    void DoEnable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

// Fills the pools for its scene when the scene starts: the pools are emptied at every
// scene change, and what a scene spawns in play (effects, messages) would otherwise be
// made from its template, allocating, the first few times it is needed.
class PoolWarmup : public Core::BaseMono {
public:
    std::vector<PoolData> warm;  // each template, and how many to have parked
    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Pools

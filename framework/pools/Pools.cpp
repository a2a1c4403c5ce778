/*
 * Reuses instances of templates by parking them inactive under one container object kept across
 * scene loads. An object is either out, listed in activePool_, or parked in the waitPool_ queue of
 * its template, and the id component added at creation tells Despawn which queue it goes back to.
 * Spawn moves it one way and Despawn the other, while a scene change parks what is out and then
 * destroys what is parked. The two components at the end despawn their own object, one a frame
 * after its particles stop, the other after a delay.
 */
#include "framework/pools/Pools.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::Pools {

using Engine::SceneObject;

void PoolData::Fields(Engine::FieldVisitor& f) {
    f("prefab", prefab);
    f("preSpawn", preSpawn);
}

void Pools::Queue::Push(SceneObject* o) {
    // Also true for the initial empty buffer, so the modulo below never divides by zero.
    if (size_ == items_.size()) {
        // Grow by unrolling into a fresh buffer; only while the pool warms up.
        std::vector<Engine::Ref<SceneObject>> next(std::max<size_t>(4, items_.size() * 2));
        // Copies in queue order from the head: with four slots and head_ at 3, slots 3, 0, 1, 2
        // become 0, 1, 2, 3.
        for (size_t i = 0; i < size_; ++i) next[i] = items_[(head_ + i) % items_.size()];
        items_ = std::move(next);
        head_ = 0;
    }
    items_[(head_ + size_) % items_.size()].Reset(o);
    ++size_;
}

// The queue must not be empty. The result is null when the parked object has since been destroyed.
SceneObject* Pools::Queue::Pop() {
    SceneObject* o = items_[head_].Get();
    items_[head_].Reset();
    head_ = (head_ + 1) % items_.size();
    --size_;
    return o;
}

bool Pools::Queue::Contains(const SceneObject* o) const {
    for (size_t i = 0; i < size_; ++i)
        if (items_[(head_ + i) % items_.size()].Get() == o) return true;
    return false;
}

Pools::Pools() : self_(std::make_shared<Pools*>(this)) {}

// The scene listener holds self_ only weakly, and the null covers a pointer that is still locked
// at this moment.
Pools::~Pools() { *self_ = nullptr; }

void Pools::Fields(Engine::FieldVisitor& f) {
    Core::BaseSO::Fields(f);
    f("poolDatas", poolDatas);
}

void Pools::Initialize() {
    // Spawn calls this every time, so the guard keeps the listener from being added twice and the
    // prefill from repeating.
    if (initialized_) return;
    initialized_ = true;
    waitPool_.clear();
    activePool_.clear();
    EnsureContainer();
    // The scene manager outlives no pool in the game, but may in tests: hold the pool weakly.
    std::weak_ptr<Pools*> weak = self_;
    Engine::SceneManager::Instance().sceneChanging.Add([weak](const std::string&) {
        if (auto p = weak.lock(); p && *p) (*p)->OnSceneChanging();
    });
    PreSpawn();
}

SceneObject& Pools::EnsureContainer() {
    if (SceneObject* c = container_.Get()) return *c;
    auto& scenes = Engine::SceneManager::Instance();
    SceneObject& c = scenes.ActiveScene().CreateObject("Pool");
    scenes.DontDestroyOnLoad(c);
    container_.Reset(&c);
    return c;
}

void Pools::OnSceneChanging() {
    // Parking comes first because DestroyAll walks only the queues and would miss objects that are
    // still out.
    DespawnAll();
    DestroyAll();
}

void Pools::PreSpawn() {
    for (const PoolData& d : poolDatas) {
        if (!d.prefab) continue;
        for (int32_t i = 0; i < d.preSpawn; ++i) SpawnNew(*d.prefab);
    }
}

void Pools::SpawnNew(const Engine::ObjectTemplate& prefab) {
    SceneObject& o = Engine::Instantiate(prefab);
    // The template's address is the queue key, so a template must stay at its address while its
    // objects exist.
    o.AddComponent<PooledObjectId>().prefab = &prefab;
    // Despawn refuses objects that are not listed as active, so a new one is listed before it is
    // parked.
    activePool_.emplace_back(&o);
    Despawn(o, false);
}

SceneObject& Pools::Spawn(const Engine::ObjectTemplate& prefab, SceneObject* parent,
                          bool initialize) {
    Initialize();
    Queue& q = waitPool_[&prefab];
    // Parked objects destroyed behind the pool's back (a scene teardown) are skipped.
    SceneObject* o = nullptr;
    // Dead entries are dropped one per pass; once the queue runs empty a fresh object is built,
    // which ends the loop.
    while (!o) {
        if (q.Empty()) SpawnNew(prefab);
        o = q.Pop();
    }
    // The parent is set before activation, so code that runs on enabling already finds the object
    // in its final place.
    o->SetParent(parent, true);
    o->SetActive(true);
    if (initialize) Initialize(*o);
    activePool_.emplace_back(o);
    return *o;
}

void Pools::Despawn(SceneObject& object, bool destroy) {
    auto* id = object.GetComponent<PooledObjectId>();
    if (!id) {
        Engine::Log::Error(object.Name() + " is not a pooled object!", object.Name());
        return;
    }
    auto it = std::find_if(activePool_.begin(), activePool_.end(),
                           [&](const auto& r) { return r.Get() == &object; });
    // A second despawn of the same object ends here, since the first took it off the list.
    if (it == activePool_.end()) {
        Engine::Log::Error(object.Name() + " is not in active pool!", object.Name());
        return;
    }
    activePool_.erase(it);
    Queue& q = waitPool_[id->prefab];
    if (q.Contains(&object)) {
        Engine::Log::Error(object.Name() + " is already pooled!", object.Name());
        return;
    }
    CleanUp(object);
    if (destroy) {
        Engine::Destroy(object);
        return;
    }
    object.SetActive(false);
    object.SetParent(&EnsureContainer(), true);
    q.Push(&object);
}

void Pools::DespawnAll() {
    // Works on a copy because Despawn erases from activePool_ during the loop.
    std::vector<Engine::Ref<SceneObject>> out = activePool_;
    for (auto& r : out)
        if (SceneObject* o = r.Get()) Despawn(*o, false);
    // Objects destroyed while out (with their scene) leave nothing behind.
    std::erase_if(activePool_, [](const auto& r) { return !r; });
}

void Pools::DestroyAll() {
    for (auto& [prefab, q] : waitPool_)
        q.ForEach([](const Engine::Ref<SceneObject>& r) {
            if (SceneObject* o = r.Get()) Engine::Destroy(*o);
        });
    waitPool_.clear();
}

// True only while the object is parked; one that is out gives false.
bool Pools::Contains(const SceneObject& object) const {
    auto* id = object.GetComponent<PooledObjectId>();
    if (!id) return false;
    auto it = waitPool_.find(id->prefab);
    return it != waitPool_.end() && it->second.Contains(&object);
}

size_t Pools::ParkedCount(const Engine::ObjectTemplate& prefab) const {
    auto it = waitPool_.find(&prefab);
    return it == waitPool_.end() ? 0 : it->second.Size();
}

template <class F>
void Pools::EachBaseMono(SceneObject& object, F f) {
    // The shared scratch list keeps steady-state despawns free of allocation; a walk that
    // starts inside another (a CleanUp that despawns) takes its own list.
    std::vector<Core::BaseMono*> local;
    std::vector<Core::BaseMono*>& list = walking_ == 0 ? scratch_ : local;
    list.clear();
    object.GetComponentsInChildren<Core::BaseMono>(list, true);
    ++walking_;
    try {
        for (Core::BaseMono* m : list) f(*m);
    } catch (...) {
        // Without this a throwing callback would leave the count raised, and later walks would
        // never use the shared list again.
        --walking_;
        throw;
    }
    --walking_;
}

void Pools::Initialize(SceneObject& object) {
    EachBaseMono(object, [](Core::BaseMono& m) { m.Initialize(); });
}

void Pools::CleanUp(SceneObject& object) {
    EachBaseMono(object, [](Core::BaseMono& m) { m.CleanUp(); });
}

void PooledParticleCallback::OnParticleSystemStopped() {
    if (IsActiveAndEnabled()) StartRoutine(DespawnNextFrame());
}

Engine::Routine PooledParticleCallback::DespawnNextFrame() {
    // Waiting a frame keeps the object from being deactivated inside the particle system's own
    // callback.
    co_await Engine::NextFrame{};
    if (pools) pools->Despawn(Owner(), false);
}

void DelayDespawn::DoEnable() {
    Core::BaseMono::DoEnable();
    StartRoutine(DespawnAfter(delay));
}

Engine::Routine DelayDespawn::DespawnAfter(float seconds) {
    co_await Engine::WaitSeconds{seconds};
    // An object parked during the wait is inactive and is left alone.
    if (Owner().ActiveInHierarchy() && pools) pools->Despawn(Owner(), false);
}

void DelayDespawn::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("delay", delay);
}

}  // namespace Kestrune::Pools

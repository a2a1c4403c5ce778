/*
 * Recycles scene objects through one queue per template. SpawnNew creates an object, lists it as
 * active and at once passes it to Despawn, so new and returned objects are parked by the same
 * path. Spawn pops from the queue, and Despawn cleans up, deactivates and pushes back.
 * EachBaseMono runs the lifecycle calls over a component list cached on the object's
 * PooledObjectId. Initialize must run before the queues are used because it clears them; Spawn and
 * Reserve see to that themselves.
 */
#include "framework/core/Pools.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/time/Routine.h"
#include "framework/core/BaseMono.h"
#include "framework/utils/Logwright.h"
#include "framework/utils/MonoBehaviorExtension.h"

namespace Kestrune::Pools {

using Engine::SceneObject;

void PoolData::Fields(Engine::FieldVisitor& f) {
    f("prefab", prefab);
    f("preSpawn", preSpawn);
}

void Pools::Queue::Push(Out o) {
    // A full ring must grow before the write below, whose index would otherwise land on the oldest
    // entry. Capacity goes 0, 4, 8, 16.
    if (size_ == items_.size()) {
        // Grow by unrolling into a fresh buffer; only while the pool warms up.
        std::vector<Out> next(std::max<size_t>(4, items_.size() * 2));
        // Copies in queue order: with four items and head_ at 3, slots 3, 0, 1, 2 move to 0, 1, 2,
        // 3, which is why head_ restarts at 0.
        for (size_t i = 0; i < size_; ++i) next[i] = items_[(head_ + i) % items_.size()];
        items_ = std::move(next);
        head_ = 0;
    }
    items_[(head_ + size_) % items_.size()] = o;
    ++size_;
}

// The queue must not be empty: a fresh one has no storage, so both the index and the modulo would
// fail. Spawn calls SpawnNew first when nothing is parked.
Pools::Out Pools::Queue::Pop() {
    Out o = items_[head_];
    items_[head_] = {};
    head_ = (head_ + 1) % items_.size();
    --size_;
    return o;
}

bool Pools::Queue::Contains(const SceneObject* o) const {
    for (size_t i = 0; i < size_; ++i)
        if (items_[(head_ + i) % items_.size()].object.Get() == o) return true;
    return false;
}

Pools::Pools() : self_(std::make_shared<Pools*>(this)) {}

Pools::~Pools() {
    *self_ = nullptr;
}

void Pools::Fields(Engine::FieldVisitor& f) {
    Core::BaseSO::Fields(f);
    f("poolDatas", poolDatas);
}

void Pools::Initialize() {
    if (initialized_) return;
    // Set before any object is made, so a component that calls Spawn while PreSpawn is
    // instantiating it does not start the setup again.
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
    // The order matters: what is out gets parked first, so that DestroyAll, which walks only the
    // queues, reaches it too.
    DespawnAll();
    DestroyAll();
}

void Pools::PreSpawn() {
    for (const PoolData& d : poolDatas) {
        if (!d.prefab) continue;
        // Entries for the same template add up: 3 and 2 park five objects. Zero or a negative
        // number makes none.
        for (int32_t i = 0; i < d.preSpawn; ++i) SpawnNew(*d.prefab);
    }
}

void Pools::Reserve(const Engine::ObjectTemplate& prefab, size_t count) {
    Initialize();
    while (ParkedCount(prefab) < count) SpawnNew(prefab);
}

void Pools::SpawnNew(const Engine::ObjectTemplate& prefab) {
    SceneObject& o = Engine::Instantiate(prefab);
    auto& id = o.AddComponent<PooledObjectId>();
    id.prefab = &prefab;
    activePool_.push_back({Engine::Ref<SceneObject>(o), Engine::Ref<PooledObjectId>(id)});
    // CleanUp therefore runs on an object the pool has never initialised, and overrides must cope
    // with that.
    Despawn(o, false);
}

SceneObject& Pools::Spawn(const Engine::ObjectTemplate& prefab, SceneObject* parent,
                          bool initialize) {
    Initialize();
    // Taken after Initialize, which clears the map. Inserting into an unordered_map leaves
    // references valid, so q survives the lookups SpawnNew makes through Despawn.
    Queue& q = waitPool_[&prefab];
    // Parked objects destroyed behind the pool's back (a scene teardown) are skipped.
    Out out;
    while (!out.object || !out.id) {
        if (q.Empty()) SpawnNew(prefab);
        out = q.Pop();
    }
    SceneObject& o = *out.object;
    // Parented before activation, so the components' enable hooks already see the final parent.
    MoveTo(o, parent);
    o.SetActive(true);
    if (initialize) EachBaseMono(o, out.id.Get(), [](Core::BaseMono& m) { m.Initialize(); });
    activePool_.push_back(out);
    return o;
}

void Pools::Despawn(SceneObject& object, bool destroy) {
    // The active list remembers each object's identity, so the common case needs no search
    // of the object's components.
    auto it = std::find_if(activePool_.begin(), activePool_.end(),
                           [&](const Out& o) { return o.object.Get() == &object; });
    if (it == activePool_.end()) {
        if (!object.GetComponent<PooledObjectId>())
            Utils::Logwright::LogError(object.Name() + " is not a pooled object!");
        else
            Utils::Logwright::LogError(object.Name() + " is not in active pool!");
        return;
    }
    Out out = *it;
    // Removed before CleanUp runs, so a nested Despawn of the same object finds no entry and only
    // logs. Erasing keeps the remaining order, on which DespawnAll's first-out-first order rests.
    activePool_.erase(it);
    PooledObjectId* id = out.id.Get();
    if (!id) {
        Utils::Logwright::LogError(object.Name() + " is not a pooled object!");
        return;
    }
    Queue& q = waitPool_[id->prefab];
    if (q.Contains(&object)) {
        Utils::Logwright::LogError(object.Name() + " is already pooled!");
        return;
    }
    // Runs while the object still has its active state and parent, and also when it is about to be
    // destroyed.
    EachBaseMono(object, id, [](Core::BaseMono& m) { m.CleanUp(); });
    if (destroy) {
        Engine::Destroy(object);
        return;
    }
    object.SetActive(false);
    MoveTo(object, &EnsureContainer());
    q.Push(out);
}

void Pools::MoveTo(SceneObject& o, SceneObject* parent) {
    // Under the container (at the origin, never moved) and at a scene root, local and world
    // poses are the same, so the object moves between them without pose arithmetic.
    SceneObject* c = container_.Get();
    bool plain = c && !c->Parent() && c->LocalPosition() == Engine::Vector3(0.f) &&
                 c->LocalRotation() == Engine::Quaternion(1.f, 0.f, 0.f, 0.f) &&
                 c->LocalScale() == Engine::Vector3(1.f) && (parent == nullptr || parent == c) &&
                 (o.Parent() == nullptr || o.Parent() == c);
    // Any parent other than the container or the scene root makes plain false, as does a container
    // that has been moved, rotated or scaled.
    o.SetParent(parent, !plain);
}

void Pools::DespawnAll() {
    // Works on a copy because each Despawn erases from activePool_.
    std::vector<Out> out = activePool_;
    for (auto& r : out)
        if (SceneObject* o = r.object.Get()) Despawn(*o, false);
    // Objects destroyed while out (with their scene) leave nothing behind.
    std::erase_if(activePool_, [](const Out& r) { return !r.object; });
}

void Pools::DestroyAll() {
    for (auto& [prefab, q] : waitPool_)
        q.ForEach([](const Out& r) {
            if (SceneObject* o = r.object.Get()) Engine::Destroy(*o);
        });
    waitPool_.clear();
}

bool Pools::Contains(const SceneObject& object) const {
    auto* id = object.GetComponent<PooledObjectId>();
    if (!id) return false;
    // Uses find rather than the index operator, which would add an empty queue for an unknown
    // template.
    auto it = waitPool_.find(id->prefab);
    return it != waitPool_.end() && it->second.Contains(&object);
}

size_t Pools::ParkedCount(const Engine::ObjectTemplate& prefab) const {
    auto it = waitPool_.find(&prefab);
    return it == waitPool_.end() ? 0 : it->second.Size();
}

namespace {
// Mixes the handles of live components, in order and through all children, so adding, replacing or
// reordering them changes the value. Slot 2 with generation 5 enters as 0x0000000200000005. Active
// state is left out, which fits a cached list that includes inactive components.
uint64_t Signature(const SceneObject& o) {
    uint64_t h = o.Components().size() * 0x9E3779B97F4A7C15ull;
    for (auto& c : o.Components())
        if (!c->IsDestroyed())
            h = (h ^ ((uint64_t{c->Slot()} << 32) | c->Generation())) * 0x100000001B3ull;
    for (auto& ch : o.Children()) h = (h ^ Signature(*ch)) * 0x100000001B3ull;
    return h;
}
}  // namespace

template <class F>
void Pools::EachBaseMono(SceneObject& object, PooledObjectId* id, F f) {
    if (!id) {
        for (Core::BaseMono* m : object.GetComponentsInChildren<Core::BaseMono>(true)) f(*m);
        return;
    }
    uint64_t sig = Signature(object);
    // An empty list forces a search, which covers the first call; a tree without any BaseMono is
    // searched each time.
    if (sig != id->signature || id->monos.empty()) {
        id->monos.clear();
        for (Core::BaseMono* m : object.GetComponentsInChildren<Core::BaseMono>(true))
            id->monos.emplace_back(m);
        id->signature = sig;
    }
    // Walk by index: a callback may change the tree, which only invalidates the cache.
    for (size_t i = 0; i < id->monos.size(); ++i)
        if (Core::BaseMono* m = id->monos[i].Get()) f(*m);
}

void Pools::Initialize(SceneObject& object) {
    EachBaseMono(object, object.GetComponent<PooledObjectId>(),
                 [](Core::BaseMono& m) { m.Initialize(); });
}

void Pools::CleanUp(SceneObject& object) {
    EachBaseMono(object, object.GetComponent<PooledObjectId>(),
                 [](Core::BaseMono& m) { m.CleanUp(); });
}

void PooledParticleCallback::OnParticleSystemStopped() {
    // The effect reports from inside its own update; the object goes back a frame later.
    Utils::MonoBehaviorExtension::DelayFrames(*this, 1, [this] {
        if (pools) pools->Despawn(Owner(), false);
    });
}

void DelayDespawn::DoEnable() {
    Core::BaseMono::DoEnable();
    // The wait dies with the deactivation, so an object returned early is not returned twice.
    Utils::MonoBehaviorExtension::Delay(*this, delay, false, [this] {
        // The object may sit under an inactive parent when the wait ends, and is then left alone.
        if (Owner().ActiveInHierarchy() && pools) pools->Despawn(Owner(), false);
    });
}

void PoolWarmup::Initialize() {
    if (!pools) {
        Utils::Logwright::LogError(Owner().Name() + ": PoolWarmup has no pools");
        return;
    }
    // Reserve tops up rather than adds: entries of 3 and 5 for one template end with five parked.
    // The test for a positive count must precede the cast, since -1 as size_t is the largest value
    // and the loop in Reserve would not end.
    for (const PoolData& d : warm)
        if (d.prefab && d.preSpawn > 0) pools->Reserve(*d.prefab, static_cast<size_t>(d.preSpawn));
}

void PoolWarmup::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("warm", warm);
}

void DelayDespawn::Fields(Engine::FieldVisitor& f) {
    Core::BaseMono::Fields(f);
    f("delay", delay);
}

}  // namespace Kestrune::Pools

// Ticker: the shared clock asset. One persistent forwarding component (TickerMono) receives
// the engine's frame callbacks and fans them out, in subscription order, to the entities
// that set the matching tick flag (update method pattern with one engine callback per kind).
// A list that a dispatch is walking is never changed in place: a change made meanwhile
// builds a new list (copy on write), so a dispatch walks the list as it was when it began;
// the copy reuses the storage of the list an earlier dispatch walked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/core/IEntity.h"

namespace Kestrune::Core {

class TickerMono;

class Ticker : public Engine::DataAsset {
public:
    using List = std::vector<IEntity*>;
    using ListPtr = std::shared_ptr<List>;

    // Template of the forwarding object (authored); without one a bare object is made.
    const Engine::ObjectTemplate* tickerMonoPrefab = nullptr;

    void SubEarlyTick(IEntity& e);
    void SubTick(IEntity& e);
    void SubLateTick(IEntity& e);
    void SubFixedTick(IEntity& e);
    void UnsubEarlyTick(IEntity& e);
    void UnsubTick(IEntity& e);
    void UnsubLateTick(IEntity& e);
    void UnsubFixedTick(IEntity& e);

    // tickerMonoPrefab.
    void Fields(Engine::FieldVisitor& f) override;

    // The four tick flags of an entity, in their fixed order.
    struct Flags {
        bool early = false, tick = false, late = false, fixed = false;
        bool Any() const { return early || tick || late || fixed; }
    };
    // Subscribes `e` to each list whose flag is set, in the order early, tick, late, fixed.
    // A set flag with no ticker is a programming error: throws naming `who`.
    static void Subscribe(Ticker* t, IEntity& e, Flags flags, const std::string& who);
    static void Unsubscribe(Ticker* t, IEntity& e, Flags flags);

    // What an entity subscribed to, so it unsubscribes from exactly that.
    struct Subscription {
        Ticker* ticker = nullptr;
        Flags flags;
        void Record(IEntity& e, Ticker* t, Flags f);
        void Release(IEntity& e);
    };

    // Makes sure the forwarding object exists (named "Ticker").
    void Validate();

    void EarlyTick();
    // Tick subscribers, then the tween engine's advance by this frame's deltas.
    void Tick();
    void LateTick();
    void FixedTick();

    TickerMono* GetTickerMono() const { return tickerMono.Get(); }
    size_t EarlyCount() const { return earlyList ? earlyList->size() : 0; }
    size_t TickCount() const { return tickList ? tickList->size() : 0; }
    size_t LateCount() const { return lateList ? lateList->size() : 0; }
    size_t FixedCount() const { return fixedList ? fixedList->size() : 0; }

private:
    enum class Kind { Early, Tick, Late, Fixed };
    static void Writable(ListPtr& list, ListPtr& spare);
    static void Add(ListPtr& list, ListPtr& spare, IEntity& e);
    static void Remove(ListPtr& list, ListPtr& spare, IEntity& e);
    static void Dispatch(const ListPtr& list, Kind kind);

    ListPtr earlyList, tickList, lateList, fixedList;
    ListPtr earlySpare, tickSpare, lateSpare, fixedSpare;
    Engine::Ref<TickerMono> tickerMono;
};

// The persistent forwarding component. Not a BaseMono: it is the one place that takes the
// engine's per-frame callbacks.
class TickerMono : public Engine::Component {
public:
    Ticker* GetTicker() const { return ticker_; }
    void SetTicker(Ticker* t) { ticker_ = t; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    Ticker* ticker_ = nullptr;
    uint64_t updateToken_ = 0, lateToken_ = 0, fixedToken_ = 0;
};

}  // namespace Kestrune::Core

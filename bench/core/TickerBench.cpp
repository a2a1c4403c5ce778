// Ticker dispatch against a hand-written loop making the same virtual calls over the same
// objects, subscription cost, and the allocations of a steady-state frame with 10,000
// ticking components. Ratios and counts are reported as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/core/BaseMono.h"
#include "framework/core/BaseSO.h"

using Kestrune::Core::BaseMono;
using Kestrune::Core::BaseSO;
using Kestrune::Core::IEntity;
using Kestrune::Core::Ticker;

namespace {

class Counter : public BaseSO {
public:
    void Tick() override { ++ticks; }
    uint64_t ticks = 0;
};

class Spinner : public BaseMono {
public:
    void Tick() override { angle += 1.f; }
    void LateTick() override { angle *= 0.5f; }
    float angle = 0.f;
};

struct Subscribers {
    Ticker ticker;  // outlives the application, like a registry asset
    Engine::Application app;
    std::vector<std::unique_ptr<Counter>> owned;
    std::vector<IEntity*> plain;  // the hand-written loop's view of the same objects

    explicit Subscribers(int n) {
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<Counter>());
            plain.push_back(owned.back().get());
            ticker.SubTick(*owned.back());
        }
    }
};

void HandLoop(const std::vector<IEntity*>& list) {
    for (IEntity* e : list) e->Tick();
}

void BM_HandWrittenLoop(benchmark::State& state) {
    Subscribers s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        HandLoop(s.plain);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandWrittenLoop)->Arg(10000);

void BM_TickerTick(benchmark::State& state) {
    Subscribers s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.ticker.Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickerTick)->Arg(10000);

// Both in one run, alternating, so the ratio is taken under the same conditions.
void BM_TickerVsHandLoopRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Subscribers s(static_cast<int>(state.range(0)));
    double loopNs = 0, tickerNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        HandLoop(s.plain);
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        s.ticker.Tick();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        loopNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        tickerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["loop_us"] = loopNs / n / 1000.0;
    state.counters["ticker_us"] = tickerNs / n / 1000.0;
    state.counters["ratio"] = tickerNs / loopNs;
}
BENCHMARK(BM_TickerVsHandLoopRatio)->Arg(10000);

// One subscription and its removal with `range(0)` entities already in the list: the
// newest entry, found first by the backward search (the common enable/disable pair).
void BM_SubscribeUnsubscribe(benchmark::State& state) {
    Subscribers s(static_cast<int>(state.range(0)));
    Counter extra;
    for (auto _ : state) {
        s.ticker.SubTick(extra);
        s.ticker.UnsubTick(extra);
    }
}
BENCHMARK(BM_SubscribeUnsubscribe)->Arg(1000)->Arg(10000);

// The worst case: removing the oldest entry (a full search and a shift of the whole list),
// then subscribing it again at the end, so the next iteration's oldest is another entity.
void BM_UnsubscribeOldest(benchmark::State& state) {
    Subscribers s(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        Counter& oldest = *s.owned[next];
        s.ticker.UnsubTick(oldest);
        s.ticker.SubTick(oldest);
        next = (next + 1) % s.owned.size();
    }
}
BENCHMARK(BM_UnsubscribeOldest)->Arg(1000)->Arg(10000);

// A frame of the empty loop with 10,000 components on the tick and late-tick lists.
void BM_FrameAllocations(benchmark::State& state) {
    Ticker ticker;
    Engine::Application app;
    const int n = static_cast<int>(state.range(0));
    Engine::ObjectTemplate recipe("Spinner", [&](Engine::SceneObject& root) {
        auto& c = root.AddComponent<Spinner>();
        c.ticker = &ticker;
        c.tick = true;
        c.lateTick = true;
    });
    for (int i = 0; i < n; ++i) Engine::Instantiate(recipe);
    for (int i = 0; i < 10; ++i) app.RunFrame(1.f / 60.f);  // first frames: Start, warm-up

    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = Bench::Allocations();
        app.RunFrame(1.f / 60.f);
        allocations += Bench::Allocations() - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["tick_subscribers"] = static_cast<double>(ticker.TickCount());
}
BENCHMARK(BM_FrameAllocations)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

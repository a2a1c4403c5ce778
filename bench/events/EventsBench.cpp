// Raising an event with 1,000 listeners against a plain loop making the same virtual calls
// on the same listeners, alternated in one run; the ratio is reported as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "framework/events/Events.h"

namespace {
using Kestrune::Events::IEventListener;
using Kestrune::Events::IntegerEvent;

// The handler does a single addition, so the measured time is mostly the cost of reaching it.
class Sum : public IEventListener<int32_t> {
public:
    void OnEventRaised(const int32_t& v) override { total += v; }
    // The sum is wider than the event's value, so long runs that add 1 per call stay far from
    // overflow.
    int64_t total = 0;
};

// Each listener has its own heap allocation, so its address holds while the vector grows. The
// event and the plain list are given the same pointers in the same order.
struct Listeners {
    IntegerEvent event;
    std::vector<std::unique_ptr<Sum>> owned;
    std::vector<IEventListener<int32_t>*> plain;
    explicit Listeners(int n) {
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<Sum>());
            plain.push_back(owned.back().get());
            event.AddListener(owned.back().get());
        }
    }
};

void PlainLoop(const std::vector<IEventListener<int32_t>*>& list, int32_t v) {
    for (auto* l : list) l->OnEventRaised(v);
}

void BM_PlainLoop(benchmark::State& state) {
    Listeners s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PlainLoop(s.plain, 1);
        // The compiler must assume that memory is read here, so it can't leave out or merge the
        // additions to the totals.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoop)->Arg(1000);

void BM_Raise(benchmark::State& state) {
    Listeners s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.event.Raise(1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Raise)->Arg(1000);

void BM_RaiseVsPlainLoopRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Listeners s(static_cast<int>(state.range(0)));
    double loopNs = 0, raiseNs = 0;
    bool loopFirst = true;
    // The barrier comes before the second clock reading, so the listeners' writes fall inside the
    // measured span.
    auto timed = [](auto&& f) {
        auto t0 = Clock::now();
        f();
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        // Which one runs first alternates, so neither always gets the warmer cache.
        if (loopFirst) {
            loopNs += timed([&] { PlainLoop(s.plain, 1); });
            raiseNs += timed([&] { s.event.Raise(1); });
        } else {
            raiseNs += timed([&] { s.event.Raise(1); });
            loopNs += timed([&] { PlainLoop(s.plain, 1); });
        }
        loopFirst = !loopFirst;
    }
    // Each iteration runs both sides once, whichever goes first, so one divisor serves both.
    double n = static_cast<double>(state.iterations());
    // This is the time of one pass over the whole list: 2,000,000 ns over 1,000 iterations gives 2
    // us, or 2 ns per listener with 1,000 of them.
    state.counters["loop_us"] = loopNs / n / 1000.0;
    state.counters["raise_us"] = raiseNs / n / 1000.0;
    state.counters["ratio"] = raiseNs / loopNs;
}
BENCHMARK(BM_RaiseVsPlainLoopRatio)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

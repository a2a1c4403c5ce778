// 10,000 running tweens against a plain loop that evaluates the same easings on the same
// values: reports ns per tween, the ratio to the plain loop, and allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {
constexpr int Count = 10000;
constexpr float Dt = 1.f / 60.f;

// Cycles through the easings in order. This relies on the enumerators being contiguous from 0,
// with Count after the last usable one.
Ease EaseOf(int i) {
    return static_cast<Ease>(i % static_cast<int>(Ease::Count));
}
// Durations run from 0.5 s to 1.496 s and repeat every 997 indices, which spreads the loop ends
// over many frames.
float DurationOf(int i) {
    return 0.5f + 0.001f * static_cast<float>(i % 997);
}

// Index i across these arrays describes one tween, with the same range, duration and easing that
// the benchmark gives tween i in the manager.
struct Plain {
    std::vector<float> elapsed, duration, from, to, out;
    std::vector<Ease> ease;
    Plain() {
        for (int i = 0; i < Count; ++i) {
            elapsed.push_back(0.f);
            duration.push_back(DurationOf(i));
            from.push_back(0.f);
            to.push_back(static_cast<float>(i));
            out.push_back(0.f);
            ease.push_back(EaseOf(i));
        }
    }
    void Step() {
        for (size_t i = 0; i < out.size(); ++i) {
            float t = elapsed[i] + Dt;
            // Keeps the remainder instead of restarting at 0: 0.49 + 0.0167 wraps to about 0.0067
            // for a 0.5 s duration. One subtraction is enough because Dt is far below the shortest
            // duration.
            if (t >= duration[i]) t -= duration[i];
            elapsed[i] = t;
            out[i] = from[i] + (to[i] - from[i]) * Evaluate(ease[i], t / duration[i]);
        }
    }
};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
}  // namespace

static void BM_TenThousandTweensVsPlainEasing(benchmark::State& state) {
    auto& m = TweenManager::Instance();
    m.KillAll();
    m.Advance(0.f, 0.f);
    m.Reserve(Count);
    std::vector<float> values(Count, 0.f);
    for (int i = 0; i < Count; ++i) {
        // The setter keeps this raw pointer, so `values` must not be resized while the tweens
        // exist.
        float* v = &values[static_cast<size_t>(i)];
        Tweens::Float(0.f, static_cast<float>(i), DurationOf(i), [v](float x) { *v = x; })
            .SetEase(EaseOf(i))
            .SetLoops(-1)
            .SetUnscaled(i % 2 == 0);
    }
    Plain plain;
    for (int i = 0; i < 10; ++i) {  // warm up: every tween started
        // Both arguments are Dt, so the scaled and unscaled halves advance equally. Ten steps make
        // about 0.17 s, short of any loop end.
        m.Advance(Dt, Dt);
        plain.Step();
    }
    double tweenTime = 0.0, plainTime = 0.0;
    long long frames = 0;
    const auto allocBefore = Bench::Allocations();
    for (auto _ : state) {
        auto a = Clock::now();
        m.Advance(Dt, Dt);
        auto b = Clock::now();
        plain.Step();
        auto c = Clock::now();
        tweenTime += Seconds(a, b);
        plainTime += Seconds(b, c);
        ++frames;
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(plain.out.data());
    }
    // Covers both halves of the frame, but Plain::Step only writes to vectors already at full
    // size, so the count belongs to the manager.
    const auto allocs = static_cast<long long>(Bench::Allocations() - allocBefore);
    // For example, 0.5 s over 1,000 frames of 10,000 tweens is 50 ns.
    state.counters["ns_per_tween"] = tweenTime / static_cast<double>(frames) / Count * 1e9;
    state.counters["ns_per_plain"] = plainTime / static_cast<double>(frames) / Count * 1e9;
    state.counters["ratio_vs_plain"] = tweenTime / plainTime;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // The manager outlives this function while its setters point into the local `values`, so the
    // tweens must go before returning.
    m.KillAll();
    m.Advance(0.f, 0.f);
}
BENCHMARK(BM_TenThousandTweensVsPlainEasing)->Unit(benchmark::kMicrosecond);

// Churn: short tweens that end and are replaced every frame reuse their records.
static void BM_CreateAndCompleteTweens(benchmark::State& state) {
    auto& m = TweenManager::Instance();
    m.KillAll();
    m.Reserve(2048);
    float sink = 0.f;
    for (auto _ : state) {
        // Each tween lasts half a frame, so the single Advance below carries it past its end.
        for (int i = 0; i < 1000; ++i)
            Tweens::Float(0.f, 1.f, Dt * 0.5f, [&sink](float x) { sink += x; });
        m.Advance(Dt, Dt);
    }
    benchmark::DoNotOptimize(sink);
    // The inverted rate is seconds per tween: 1,000,000 tweens in 0.05 s give 5e-8, which the
    // console shows with a nano suffix.
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The setters hold a reference to the local `sink`, so none may survive this function.
    m.KillAll();
    m.Advance(0.f, 0.f);
}
BENCHMARK(BM_CreateAndCompleteTweens)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The real game loop: the sandbox round autoplayed in its own application, headless (the
// null backend) and offscreen (drawn by the GL driver into an image), measured over 1,000
// frames after a warm-up. Reports allocations per frame counted over the whole process
// (every thread, C malloc included), the mean frame time and, offscreen, the resident
// memory before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "framework/core/Ticker.h"
#include "samples/sandbox/Sandbox.h"

using namespace Engine;

namespace {
constexpr float FrameTime = 1.f / 60.f;
constexpr int WarmUp = 240;
constexpr int Measured = 1000;

double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Round {
    Kestrune::Core::Ticker ticker;
    std::optional<Application> app;
    std::unique_ptr<Window> window;

    explicit Round(DisplayMode mode) {
        Random::Shared().Seed(11);
        app.emplace();
        Input::Instance().Reset();
        app->AddPhaseCallback(FramePhase::Input, [] { Input::Instance().BeginFrame(); });
        window = std::make_unique<Window>(WindowConfig{"bench", 1280, 720, mode});
        window->Attach(*app);
        Cragwatch::Sandbox::SandboxConfig config;
        config.ticker = &ticker;
        config.autopilot = true;
        config.silent = true;
        // Long enough that the measured frames are all play, not the result screen.
        config.round.duration = 120.f;
        Cragwatch::Sandbox::RegisterSandboxScene(app->Scenes(), config);
        app->Scenes().LoadScene(config.sceneName);
    }
    ~Round() {
        app->Scenes().UnloadAll();
        window.reset();
        app.reset();
    }
};

void Measure(benchmark::State& state, DisplayMode mode) {
    Round round(mode);
    for (int i = 0; i < WarmUp; ++i) round.app->RunFrame(FrameTime);
    double rssBefore = ResidentMb();
    bool trace = std::getenv("CW_TRACE_ALLOCS") != nullptr;
    uint64_t allocs = 0;
    double seconds = 0.0, worst = 0.0;
    for (auto _ : state) {
        if (trace) Bench::TraceAllocations(true);
        uint64_t a0 = Bench::Allocations();
        auto t0 = std::chrono::steady_clock::now();
        round.app->RunFrame(FrameTime);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += s;
        worst = std::max(worst, s);
        allocs += Bench::Allocations() - a0;
        Bench::TraceAllocations(false);
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["frame_ms"] = seconds / frames * 1e3;
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["rss_mb_start"] = rssBefore;
    state.counters["rss_mb_end"] = ResidentMb();
    state.counters["rss_growth_mb"] = ResidentMb() - rssBefore;
    state.counters["counts_malloc"] = Bench::CountsMalloc() ? 1.0 : 0.0;
    state.counters["draw_calls"] = Graphics::Instance().LastStats().drawCalls;
}

void BM_SandboxHeadless(benchmark::State& state) {
    Measure(state, DisplayMode::Null);
}
void BM_SandboxOffscreen(benchmark::State& state) {
    Measure(state, DisplayMode::Offscreen);
}
}  // namespace

BENCHMARK(BM_SandboxHeadless)->Unit(benchmark::kMicrosecond)->Iterations(Measured);
BENCHMARK(BM_SandboxOffscreen)->Unit(benchmark::kMillisecond)->Iterations(Measured);

BENCHMARK_MAIN();

// A pool's steady-state spawn and despawn of one template against instantiating and
// destroying the same template, alternated in one run; the ratio and the allocations per
// spawn/despawn pair are reported as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "AllocationCounter.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectTemplate.h"
#include "framework/core/BaseMono.h"
#include "framework/core/Pools.h"
#include "framework/registration/FrameworkTypes.h"

namespace {

// A small component whose hooks do real but tiny work, so the measured cost is mainly that of
// creating, enabling and cleaning up. CleanUp restores energy but leaves enables alone, so that
// counter runs on for as long as the instance exists.
class Spark : public Kestrune::Core::BaseMono {
public:
    void DoEnable() override { ++enables; }
    void CleanUp() override { energy = 1.f; }
    float energy = 1.f;
    int enables = 0;
};

// The state one benchmark works on. Members are destroyed in reverse order, so the application
// goes before the pools it was declared after.
struct World {
    Kestrune::Pools::Pools pools;
    Engine::Application app;
    // Three levels of objects carrying four components in total: two on the root and one on each
    // of the nested children. Both ways of making a coin have to handle this whole tree.
    Engine::ObjectTemplate coin{"Coin", [](Engine::SceneObject& root) {
                                    root.AddComponent<Spark>();
                                    root.AddComponent<Spark>();
                                    auto& glow = root.CreateChild("Glow");
                                    glow.AddComponent<Spark>();
                                    glow.CreateChild("Trail").AddComponent<Spark>();
                                }};
    World() {
        // Comes before the first Spawn, which the warm-up below makes.
        pools.Initialize();
        // Warm up: the queue and the lists reach their working size.
        for (int i = 0; i < 4; ++i) pools.Despawn(pools.Spawn(coin));
    }
};

// The coin goes back at once, so no more than one is out at a time and the pool has no reason to
// grow while it is measured.
void SpawnDespawn(World& w) {
    w.pools.Despawn(w.pools.Spawn(w.coin));
}

// The flush belongs to the pair: it puts the cost of removing the object in the same iteration
// that created it, and keeps destroyed objects from piling up over the run.
void InstantiateDestroy(World& w) {
    Engine::Destroy(Engine::Instantiate(w.coin));
    Engine::FlushDestroyed();
}

void BM_PoolSpawnDespawn(benchmark::State& state) {
    World w;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Only the growth of the counter across the pair is added, so allocations made by the
        // benchmark loop itself stay out of the figure.
        uint64_t before = Bench::Allocations();
        SpawnDespawn(w);
        allocations += Bench::Allocations() - before;
    }
    // An average over all iterations, so a rare allocation shows as a fraction: one in 1,000 pairs
    // gives 0.001, and only a run with none gives 0.
    state.counters["allocs_per_pair"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PoolSpawnDespawn);

void BM_InstantiateDestroy(benchmark::State& state) {
    World w;
    for (auto _ : state) InstantiateDestroy(w);
}
BENCHMARK(BM_InstantiateDestroy);

// Three clock readings split each iteration into a pool half and an instantiate half. Taking turns
// exposes both to the same changes in machine speed, which steadies the ratio.
void BM_InstantiateVsPoolRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World w;
    double poolNs = 0, instNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        SpawnDespawn(w);
        auto t1 = Clock::now();
        InstantiateDestroy(w);
        auto t2 = Clock::now();
        poolNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        instNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["pool_us"] = poolNs / n / 1000.0;
    state.counters["instantiate_us"] = instNs / n / 1000.0;
    // Above 1 the pool is the faster way: 6 µs against 2 µs gives 3.
    state.counters["instantiate_over_pool"] = instNs / poolNs;
}
BENCHMARK(BM_InstantiateVsPoolRatio);

// The same comparison for an authored template: the sample content's coin, as the game
// instantiates it (objects built and fields read from the loaded JSON).
void BM_ContentTemplateInstantiateVsPoolRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // The registry is filled before the database loads, since the content's components are built
    // from the types registered in it.
    Engine::Content::TypeRegistry types;
    Kestrune::Content::RegisterFrameworkTypes(types);
    Engine::Content::ContentDatabase db(types);
    // LoadDirectory returns an empty result on success; anything in it ends the benchmark before a
    // template is looked up.
    if (!db.LoadDirectory(std::filesystem::path(CW_SOURCE_DIR) / "content").empty()) {
        state.SkipWithError("the sample content does not load");
        return;
    }
    World w;
    // The database is declared before the World, so it is destroyed after it, and this reference
    // stays good while the pools still exist.
    const Engine::ObjectTemplate& coin = *db.FindTemplate("coin");
    // The World's constructor warmed up its own coin, which is a different template, so this one
    // gets the same four rounds before timing.
    for (int i = 0; i < 4; ++i) w.pools.Despawn(w.pools.Spawn(coin));
    double poolNs = 0, instNs = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Both counter readings fall between t0 and t1, so their small cost counts towards the
        // pool. Allocations made by the instantiate half are not recorded.
        uint64_t before = Bench::Allocations();
        w.pools.Despawn(w.pools.Spawn(coin));
        allocations += Bench::Allocations() - before;
        auto t1 = Clock::now();
        Engine::Destroy(Engine::Instantiate(coin));
        Engine::FlushDestroyed();
        auto t2 = Clock::now();
        poolNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        instNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["pool_us"] = poolNs / n / 1000.0;
    state.counters["instantiate_us"] = instNs / n / 1000.0;
    state.counters["instantiate_over_pool"] = instNs / poolNs;
    state.counters["allocs_per_pair"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_ContentTemplateInstantiateVsPoolRatio);

}  // namespace

BENCHMARK_MAIN();

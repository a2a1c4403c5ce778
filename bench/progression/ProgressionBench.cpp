// A mission group's per-frame tick (remaining time and the reset check against the save
// data) against the one clock reading it cannot avoid, and its allocations per tick in
// steady state. Ratio and count are reported as counters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "framework/progression/MissionGroup.h"
#include "framework/storage/GameData.h"

using namespace Kestrune::Progression;

namespace {

struct Groups {
    std::vector<std::unique_ptr<Mission>> missions;
    std::vector<std::unique_ptr<MissionGroup>> groups;

    Groups() {
        auto dir = std::filesystem::temp_directory_path() / "cw-progression-bench";
        std::filesystem::create_directories(dir);
        setenv("CRAGWATCH_DATA_DIR", dir.c_str(), 1);
        Kestrune::DataStorage::GameData::Clear();
        for (int g = 0; g < 2; ++g) {
            auto group = std::make_unique<MissionGroup>();
            group->id = "group" + std::to_string(g);
            group->resetType = g == 0 ? ResetType::Daily : ResetType::Weekly;
            for (int m = 0; m < 4; ++m) {
                missions.push_back(std::make_unique<Mission>());
                missions.back()->id = group->id + "_m" + std::to_string(m);
                group->missions.push_back(missions.back().get());
            }
            group->CheckReset();  // the first reset of a fresh save is done before timing
            groups.push_back(std::move(group));
        }
    }
};

void BM_GroupTickAgainstClockRead(benchmark::State& state) {
    Groups s;
    double clockNs = 0, tickNs = 0, sink = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < s.groups.size(); ++i) sink += ClockNow::Read().seconds;
        auto t1 = std::chrono::steady_clock::now();
        uint64_t before = Bench::Allocations();
        for (auto& g : s.groups) g->Tick();
        allocations += Bench::Allocations() - before;
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sink);
        clockNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        tickNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["clock_ns"] = clockNs / n;
    state.counters["tick_ns"] = tickNs / n;
    state.counters["ratio"] = tickNs / clockNs;
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_GroupTickAgainstClockRead);

}  // namespace

BENCHMARK_MAIN();

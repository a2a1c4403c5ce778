// The board's re-ordering after a delivery (the last runner scores and climbs; the order is
// score, collect time, status, then names by the collator) against the same eight records
// stable-sorted by score alone, alternated in one run; the ratio is the price of the full
// order. Allocations per re-ordering are reported too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "game/match/Leaderboard.h"

using namespace Cragwatch;

namespace {
struct Board {
    Kestrune::Variables::StringVariable player;
    Leaderboard board;
    std::vector<Skin> skins = std::vector<Skin>(8);
    Board() {
        player.runtimeValue = "Me";
        board.playerName = &player;
        board.botNames = "Mia, Leo, Ava, Noah, 小明, 李华, 王芳, 张伟";
        std::vector<Skin*> list;
        for (auto& s : skins) list.push_back(&s);
        Engine::Random r(3);
        board.GenerateRunnerStatus(8, list, r);
        board.OnPlay();  // every record playing, equal scores: the names decide
    }
};

void BM_UpdateVsScoreSortRatio(benchmark::State& state) {
    Board b;
    std::vector<RunnerStatus*> plain = b.board.RunnerStatuses;
    using Clock = std::chrono::steady_clock;
    double boardNs = 0, plainNs = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        plain.back()->Score += 1;
        std::stable_sort(
            plain.begin(), plain.end(),
            [](const RunnerStatus* a, const RunnerStatus* c) { return a->Score > c->Score; });
        benchmark::DoNotOptimize(plain.data());
        auto t1 = Clock::now();
        b.board.RunnerStatuses.back()->Score += 1;
        uint64_t before = Bench::Allocations();
        b.board.UpdateLeaderboard();
        allocations += Bench::Allocations() - before;
        auto t2 = Clock::now();
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        boardNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["score_sort_us"] = plainNs / n / 1000.0;
    state.counters["board_us"] = boardNs / n / 1000.0;
    state.counters["ratio"] = boardNs / plainNs;
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_UpdateVsScoreSortRatio);
}  // namespace

BENCHMARK_MAIN();

// The services' cost to the game: the per-frame drive with nothing to do (allocations per
// frame), and recording one analytics event into the offline queue against the plainest
// durable baseline, appending the same line to a file and handing it to the OS.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "engine/log/Log.h"
#include "engine/notifications/DesktopNotificationCentre.h"
#include "framework/analytics/DesktopAnalytics.h"
#include "framework/remoteconfig/CompletionQueue.h"

namespace fs = std::filesystem;
using namespace Kestrune;

namespace {

// The process id in the path keeps concurrent runs apart, and the suffix keeps this program's
// benchmarks apart. Clearing before creating means a directory left under a reused id cannot leak
// old data into a run; removing a path that does not exist is not an error.
fs::path Dir(const char* name) {
    fs::path d = fs::temp_directory_path() / ("cw-bench-" + std::to_string(::getpid()) + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void BM_IdleFrameAllocations(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    fs::path dir = Dir("-frame");
    RemoteConfig::CompletionQueue queue;
    Engine::Notifications::DesktopNotificationCentre centre((dir / "n.json").string(), nullptr);
    // The last field runs from 86400 to 604800, well above the fixed `now` of 1000 polled below,
    // so the same seven entries stay ahead of the clock throughout.
    for (int i = 1; i <= 7; ++i) centre.Schedule({0, "c", "t", "x", "", "", 86400 * i});
    const int64_t now = 1000;
    // One drain and one poll before the counter is read keep first-call allocations out of the
    // per-frame figure.
    queue.Drain();
    centre.Poll(now);
    const uint64_t before = Bench::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(queue.Drain());
        benchmark::DoNotOptimize(centre.Poll(now));
    }
    state.counters["allocs_per_frame"] = static_cast<double>(Bench::Allocations() - before) /
                                         static_cast<double>(state.iterations());
    fs::remove_all(dir);
}
BENCHMARK(BM_IdleFrameAllocations);

void BM_LogEventVsFileAppendRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Engine::Log::SetConsole(false);
    fs::path dir = Dir("-log");
    RemoteConfig::CompletionQueue queue;
    Analytics::DesktopAnalytics sdk((dir / "analytics.db").string(), {}, queue);
    FILE* file = std::fopen((dir / "plain.log").c_str(), "a");
    const std::vector<Analytics::Parameter> params = {
        {"index", std::string("3")}, {"name", std::string("5")}, {"value", 0.25}};
    // Built ahead of the loop with the same name and values as `params`, so the baseline pays only
    // for writing, not for formatting.
    const std::string line =
        R"({"name":"LEVEL_START","params":{"index":"3","name":"5","value":0.25}})";
    double fileNs = 0, queueNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        // Without the flush most iterations would only copy into stdio's buffer. It hands the line
        // to the OS but does not wait for the disk.
        std::fflush(file);
        // This reading ends the file's interval and starts the queue's, so both are timed back to
        // back in each iteration.
        auto t1 = Clock::now();
        sdk.LogEvent("LEVEL_START", params);
        auto t2 = Clock::now();
        fileNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        queueNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["file_us"] = fileNs / n / 1000.0;
    state.counters["queue_us"] = queueNs / n / 1000.0;
    state.counters["ratio"] = queueNs / fileNs;
    std::fclose(file);
    fs::remove_all(dir);
}
// The fixed count makes the log grow by the same 5,000 lines in each run, whatever the machine's
// speed.
BENCHMARK(BM_LogEventVsFileAppendRatio)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();

// Save-file encode and decode of a 2,000-key store of mixed kinds: MB/s, the ratio against
// memcpy of the same bytes, and against Mono's binary serializer on the same file in the same
// run (the interop peer in bench mode). Allocation counts show that a decode allocates what
// the resulting store holds (a deep copy of the store is the reference), nothing more.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>

#include "AllocationCounter.h"
#include "framework/storage/Nrbf.h"
#include "framework/storage/PersistentData.h"

using namespace Kestrune::DataStorage;
using Kestrune::DataTypes::ShortDouble;

namespace Kestrune::Testing {
enum class Season { Spring, Summer, Autumn, Winter };
}
KESTRUNE_PERSISTENT_ENUM(Kestrune::Testing::Season, "Kestrune.Testing.Season");

namespace {

// 2,000 keys: ten kinds in turn, keys shaped like the game's ("id_suffix").
PersistentData MixedStore() {
    PersistentData p;
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "item_" + std::to_string(i) + "_value";
        // Each kind gets 200 of the 2,000 keys. The stored kind follows from the argument's static
        // type, so the literals and casts below matter: `int64_t{20000} + i` stays 64-bit where
        // case 0 passes a plain int.
        switch (i % 10) {
            case 0:
                p.Set(key, i);
                break;
            case 1:
                p.Set(key, int64_t{20000} + i);
                break;
            case 2:
                p.Set(key, i % 3 == 0);
                break;
            case 3:
                p.Set(key, 0.5f * static_cast<float>(i));
                break;
            case 4:
                p.Set(key, 1.7e9 + i);
                break;
            case 5:
                p.Set(key, "skin_" + std::to_string(i));
                break;
            case 6:
                p.Set(key, ShortDouble(1e6 * i + 0.5));
                break;
            case 7:
                p.Set(key, SVector3(1.0f * i, 2, 3));
                break;
            case 8:
                // Here i ends in 8, so i % 4 gives only 0 and 2 (8 -> 0, 18 -> 2, 28 -> 0): Spring
                // and Autumn are the values that occur.
                p.Set(key, static_cast<Kestrune::Testing::Season>(i % 4));
                break;
            case 9: {
                // A nested store of two entries, so encoding, decoding and copying also have to
                // descend into 200 children.
                PersistentData child;
                child.Set("won", i);
                child.Set("unlocked", true);
                p.Set(key, child);
                break;
            }
        }
    }
    return p;
}

// Built on the first call and then shared, so each benchmark works on the same data. Bytes() calls
// this from its own initialiser, which fixes the order of the two statics.
const PersistentData& Store() {
    static const PersistentData s = MixedStore();
    return s;
}
const std::vector<uint8_t>& Bytes() {
    static const std::vector<uint8_t> b = Nrbf::Serialize(Store());
    return b;
}

void BM_Encode(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later iterations reuse the buffer instead of growing it
        // again.
        out.clear();
        Nrbf::Serialize(Store(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
    Nrbf::Deserialize(Bytes());  // warm the reader's reused tables
    long allocations = 0;
    for (auto _ : state) {
        // The counter is read directly around the decode, and the result is overwritten each time,
        // so "allocs" is the count of the last single decode, not a total or a mean.
        const long before = static_cast<long>(Bench::Allocations());
        auto store = Nrbf::Deserialize(Bytes());
        allocations = static_cast<long>(Bench::Allocations()) - before;
        benchmark::DoNotOptimize(store.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
    state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_Decode);

// The allocations of holding the store: a deep copy into a fresh root.
void BM_CopyStore(benchmark::State& state) {
    long allocations = 0;
    for (auto _ : state) {
        const long before = static_cast<long>(Bench::Allocations());
        // The root is put on the heap too, so its own allocation is part of the reference count.
        auto copy = std::make_unique<PersistentData>(Store());
        allocations = static_cast<long>(Bench::Allocations()) - before;
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_CopyStore);

void BM_Memcpy(benchmark::State& state) {
    // Sized before the loop, so the timed part is the copy alone.
    std::vector<uint8_t> out(Bytes().size());
    for (auto _ : state) {
        std::memcpy(out.data(), Bytes().data(), Bytes().size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(BM_Memcpy);

// Mono's serializer on the same file: nanoseconds per decode and per encode, or none.
std::map<std::string, double> MonoTimes() {
    // Stays empty when the directory, the compiler or the runtime fails; main checks for the keys
    // rather than for an error.
    std::map<std::string, double> out;
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cragwatch-bench-XXXXXX";
    if (!mkdtemp(pattern)) return out;
    const std::string dir = pattern;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the peer process opens it.
    std::ofstream(dir + "/store.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes().data()),
               static_cast<std::streamsize>(Bytes().size()));
    // CW_PEER_SOURCE must expand to a string literal, since it is joined to its neighbours at
    // compile time. The && starts mono only if the compilation succeeded.
    const std::string cmd = "mcs -nologo -out:" + dir +
                            "/Kestrune.exe '" CW_PEER_SOURCE "' && mono " + dir +
                            "/Kestrune.exe bench " + dir + "/store.dat 200";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        // The %63s below leaves one byte for the terminator. Reading stops at the first output
        // that is not a name followed by a number.
        char name[64];
        double v;
        while (std::fscanf(p, "%63s %lf", name, &v) == 2) out[name] = v;
        // Waits for the shell to exit, so the directory is not removed while the peer still uses
        // it.
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    return out;
}

class Capture : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerOp;
    // Runs that share a name overwrite each other, so the last one reported is kept. Giving one of
    // these benchmarks another Unit() would break the nanosecond arithmetic in main.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            nsPerOp[r.benchmark_name()] = r.GetAdjustedRealTime();  // default unit: ns
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Capture reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double mb = static_cast<double>(Bytes().size()) / 1e6;
    // A benchmark left out by a filter is missing from the map; operator[] then yields 0, and the
    // checks below skip the lines that would divide by it.
    const double enc = reporter.nsPerOp["BM_Encode"], dec = reporter.nsPerOp["BM_Decode"];
    const double copy = reporter.nsPerOp["BM_Memcpy"];
    std::printf("\nstore: 2000 keys, %zu bytes\n", Bytes().size());
    if (enc > 0 && dec > 0 && copy > 0) {
        // Megabytes over seconds: 0.2 MB in 1,000,000 ns is 0.2 / 0.001 = 200 MB/s.
        std::printf("encode %.1f MB/s, %.1fx memcpy time\n", mb / (enc * 1e-9), enc / copy);
        std::printf("decode %.1f MB/s, %.1fx memcpy time\n", mb / (dec * 1e-9), dec / copy);
    }
    // Run after the benchmarks, so the compiler and mono do not compete with them for the
    // processor.
    const auto mono = MonoTimes();
    if (mono.count("deserialize_ns") && mono.count("serialize_ns") && enc > 0 && dec > 0) {
        std::printf("Mono: decode %.0f ns, encode %.0f ns\n", mono.at("deserialize_ns"),
                    mono.at("serialize_ns"));
        std::printf("ours vs Mono: decode %.1fx faster, encode %.1fx faster\n",
                    mono.at("deserialize_ns") / dec, mono.at("serialize_ns") / enc);
    } else {
        std::printf("Mono timing unavailable (mcs/mono missing?)\n");
    }
    benchmark::Shutdown();
    return 0;
}

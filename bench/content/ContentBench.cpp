// Loading the sample content folder (read, parse, check, resolve), reported per document.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/content/ContentDatabase.h"
#include "framework/registration/FrameworkTypes.h"

namespace {

void BM_LoadSampleContent(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::path(CW_SOURCE_DIR) / "content";
    size_t documents = 0;
    for (auto _ : state) {
        // The registry and database are built anew in each iteration, so no loaded state carries
        // over, and registering the types is part of the measured time.
        Engine::Content::TypeRegistry types;
        Kestrune::Content::RegisterFrameworkTypes(types);
        Engine::Content::ContentDatabase db(types);
        auto errors = db.LoadDirectory(dir);
        if (!errors.empty()) state.SkipWithError(errors.front().ToString().c_str());
        documents = db.DocumentCount();
        benchmark::DoNotOptimize(documents);
    }
    state.counters["documents"] = static_cast<double>(documents);
    // The inverted rate turns documents per second into time per document. With 100 iterations of
    // 20 documents in 0.5 s, 0.002 / 0.5 = 0.004, inverted to 250 us.
    state.counters["us_per_document"] =
        benchmark::Counter(static_cast<double>(state.iterations() * documents) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadSampleContent);

}  // namespace

BENCHMARK_MAIN();

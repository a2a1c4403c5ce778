// The headless match frame, measured on the game itself: the cragwatch binary plays a
// chapter headless (every system running, nothing drawn) with --stats, and the per-phase
// medians it prints are reported: the whole frame, and its split into physics, navigation,
// animation, the character ticks and the late tick (sight). The baseline of the same run
// is the raw physics step: frame_over_physics says how much the rest of the game adds.
// The stress run plays the same chapter from a copy of the content with 100 runners.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Median milliseconds per phase from a --stats table ("Name   median   worst").
std::map<std::string, double> Play(const std::string& args) {
    std::string dir = (std::filesystem::temp_directory_path() / "cw-match-bench").string();
    std::filesystem::create_directories(dir);
    std::string cmd = "CRAGWATCH_DATA_DIR=" + dir + " SDL_AUDIODRIVER=dummy " CW_CRAGWATCH +
                      std::string(" --headless --stats ") + args + " 2>&1";
    std::map<std::string, double> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string name;
        double median = 0, worst = 0;
        if (in >> name >> median >> worst) out[name] = median;
    }
    pclose(p);
    std::filesystem::remove_all(dir);
    return out;
}

void Report(benchmark::State& state, std::map<std::string, double>& phases) {
    double physics = phases["PhysicsStep"] + phases["PhysicsEvents"];
    state.counters["frame_ms"] = phases["frame"];
    state.counters["physics_ms"] = physics;
    state.counters["navigation_ms"] = phases["Navigation"];
    state.counters["animation_ms"] = phases["Animation"];
    state.counters["update_ms"] = phases["Update"] + phases["Routines"];
    state.counters["late_sight_ms"] = phases["LateUpdate"];
    state.counters["frame_over_physics"] = physics > 0 ? phases["frame"] / physics : 0.0;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first `key` line's value in `text`; false when there is none.
bool SetValue(std::string& text, const std::string& key, const std::string& value) {
    size_t k = text.find("\"" + key + "\":");
    if (k == std::string::npos) return false;
    size_t from = text.find_first_not_of(' ', k + key.size() + 3);
    if (from == std::string::npos) return false;
    size_t to = text[from] == '"' ? text.find('"', from + 1) + 1 : text.find_first_of(",\n", from);
    if (to == std::string::npos || to == 0) return false;
    text.replace(from, to - from, value);
    return true;
}

// A copy of the content whose chapter07 has `runners` participants (and enough bot names).
std::string CrowdedContent(int runners) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "cw-match-bench-content";
    fs::remove_all(dir);
    fs::copy(CW_CONTENT, dir, fs::copy_options::recursive);
    std::string chapter = ReadAll(dir / "chapters" / "chapter07.json");
    std::string board = ReadAll(dir / "world" / "leaderboard.json");
    std::string names = "\"";
    for (int i = 1; i < runners; ++i) names += (i > 1 ? ", Bot" : "Bot") + std::to_string(i);
    if (!SetValue(chapter, "playerCount", std::to_string(runners)) ||
        !SetValue(board, "botNames", names + "\""))
        return {};
    std::ofstream(dir / "chapters" / "chapter07.json") << chapter;
    std::ofstream(dir / "world" / "leaderboard.json") << board;
    return dir.string();
}

void BM_HeadlessMatchFrame(benchmark::State& state) {
    std::map<std::string, double> phases;
    for (auto _ : state) phases = Play("--chapter chapter07 --seed 1 --frames 3000");
    if (!phases.count("frame")) {
        state.SkipWithError("the match did not print its frame stats");
        return;
    }
    Report(state, phases);
}

void BM_HundredRunnersStress(benchmark::State& state) {
    std::string content = CrowdedContent(100);
    if (content.empty()) {
        state.SkipWithError("the content no longer has the fields the stress copy changes");
        return;
    }
    std::map<std::string, double> phases;
    for (auto _ : state)
        phases = Play("--content " + content + " --chapter chapter07 --seed 1 --frames 3600");
    std::filesystem::remove_all(content);
    if (!phases.count("frame")) {
        state.SkipWithError("the crowded match did not print its frame stats");
        return;
    }
    Report(state, phases);
}
}  // namespace

BENCHMARK(BM_HeadlessMatchFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HundredRunnersStress)->Unit(benchmark::kMillisecond)->Iterations(1);

// The headless match frame, measured on the game itself: the cragwatch binary plays a
// chapter headless (every system running, nothing drawn) with --stats, and the per-phase
// medians are reported: the whole frame, and its split into physics, navigation, animation,
// the character ticks, the late tick (sight) and the UI layout. The baseline of the same
// run is the raw physics step: frame_over_physics says how much the rest of the game adds.
//
// The stress runs play chapter07 from a copy of the content crowded with runners and 20
// monsters (its monster list repeated, so every kind's AI runs), and measure the first
// seconds of play: the frames after the match began, when every runner has joined and the
// monsters are out. The family over 10, 25, 50 and 100 runners shows how the frame grows
// (frame_over_10_runners, against the 10-runner run of the same process).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Phases = std::map<std::string, double>;

constexpr int StressMonsters = 20;
// Frames measured from the match's start: ten seconds of play at the default frame time.
constexpr int PlayFrames = 600;
// The whole run: the lobby (the last of 100 runners joins after about 45 s) and the window.
constexpr int StressRunFrames = 3600;

fs::path Scratch(const std::string& what) {
    return fs::temp_directory_path() /
           ("cw-match-bench-" + what + "-" + std::to_string(static_cast<long>(::getpid())));
}

struct Run {
    Phases phases;      // medians of the --stats table (the whole run)
    long beganAt = -1;  // the frame the match began, from the director's log line
    std::string framesFile;
    // The director's "play allocations" line: steady play's allocations and frames, and the
    // share of those frames that allocated nothing (-1: not printed).
    double playAllocations = -1, playFrames = -1, quietPercent = -1;
};

// Plays the game headless with --stats; `framesFile` (when given) receives every frame's
// phase times.
Run Play(const std::string& args, const std::string& framesFile = {}) {
    fs::path dir = Scratch("data");
    fs::create_directories(dir);
    std::string env = "CRAGWATCH_DATA_DIR=" + dir.string() + " SDL_AUDIODRIVER=dummy ";
    if (!framesFile.empty()) env += "CW_STATS_FRAMES=" + framesFile + " ";
    std::string cmd = env + CW_CRAGWATCH + std::string(" --headless --stats ") + args + " 2>&1";
    Run run;
    run.framesFile = framesFile;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char line[512];
    const std::string began = "match began at frame ";
    while (std::fgets(line, sizeof line, p)) {
        std::string text(line);
        if (size_t at = text.find(began); at != std::string::npos)
            run.beganAt = std::strtol(text.c_str() + at + began.size(), nullptr, 10);
        unsigned long long allocs = 0, frames = 0;
        double perFrame = 0, quiet = 0;
        if (std::sscanf(line, "play allocations: %llu over %llu frames (%lf per frame), %lf%%",
                        &allocs, &frames, &perFrame, &quiet) == 4) {
            run.playAllocations = static_cast<double>(allocs);
            run.playFrames = static_cast<double>(frames);
            run.quietPercent = quiet;
            continue;
        }
        std::istringstream in(text);
        std::string name;
        double median = 0, worst = 0;
        if (in >> name >> median >> worst) run.phases[name] = median;
    }
    pclose(p);
    fs::remove_all(dir);
    return run;
}

// Per-phase medians over frames [from, from + count) of a CW_STATS_FRAMES table; empty when
// the table does not hold them all.
Phases WindowMedians(const std::string& file, long from, long count) {
    std::ifstream in(file);
    std::string header;
    if (!std::getline(in, header)) return {};
    std::vector<std::string> names;
    {
        std::istringstream h(header);
        std::string n;
        h >> n;  // the frame index column
        while (h >> n) names.push_back(n == "total" ? "frame" : n);
    }
    std::vector<std::vector<double>> columns(names.size());
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream r(row);
        long frame = -1;
        r >> frame;
        if (frame < from || frame >= from + count) continue;
        for (auto& c : columns) {
            double v = 0;
            r >> v;
            c.push_back(v);
        }
    }
    Phases out;
    for (size_t i = 0; i < names.size(); ++i) {
        auto& c = columns[i];
        if (static_cast<long>(c.size()) != count) return {};
        std::nth_element(c.begin(), c.begin() + count / 2, c.end());
        out[names[i]] = c[static_cast<size_t>(count / 2)];
    }
    return out;
}

void Report(benchmark::State& state, Phases& phases) {
    double physics = phases["PhysicsStep"] + phases["PhysicsEvents"];
    state.counters["frame_ms"] = phases["frame"];
    state.counters["physics_ms"] = physics;
    state.counters["navigation_ms"] = phases["Navigation"];
    state.counters["animation_ms"] = phases["Animation"];
    state.counters["update_ms"] = phases["Update"] + phases["Routines"];
    state.counters["late_sight_ms"] = phases["LateUpdate"];
    state.counters["ui_ms"] = phases["UILayout"];
    state.counters["frame_over_physics"] = physics > 0 ? phases["frame"] / physics : 0.0;
}

std::string ReadAll(const fs::path& p) {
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

// Replaces the `key` list of records with `count` records cycling through its own ones (the
// chapter's monster mix, repeated); false when the list is missing or empty.
bool RepeatRecords(std::string& text, const std::string& key, int count) {
    size_t k = text.find("\"" + key + "\":");
    size_t open = k == std::string::npos ? k : text.find('[', k);
    if (open == std::string::npos) return false;
    std::vector<std::string> records;
    size_t close = std::string::npos, start = 0;
    int depth = 0;
    for (size_t i = open + 1; i < text.size() && close == std::string::npos; ++i) {
        char c = text[i];
        if (c == '"') {
            i = text.find('"', i + 1);  // the content's texts hold no escaped quotes here
            if (i == std::string::npos) return false;
        } else if (c == '{' && depth++ == 0) {
            start = i;
        } else if (c == '}' && --depth == 0) {
            records.push_back(text.substr(start, i - start + 1));
        } else if (c == ']' && depth == 0) {
            close = i;
        }
    }
    if (close == std::string::npos || records.empty()) return false;
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? ", " : "") + records[static_cast<size_t>(i) % records.size()];
    text.replace(open + 1, close - open - 1, list);
    return true;
}

// A copy of the content whose chapter07 has `runners` participants (and enough bot names)
// and StressMonsters monsters.
std::string CrowdedContent(int runners) {
    fs::path dir = Scratch("content-" + std::to_string(runners));
    fs::remove_all(dir);
    fs::copy(CW_CONTENT, dir, fs::copy_options::recursive);
    std::string chapter = ReadAll(dir / "chapters" / "chapter07.json");
    std::string board = ReadAll(dir / "world" / "leaderboard.json");
    std::string names = "\"";
    for (int i = 1; i < runners; ++i) names += (i > 1 ? ", Bot" : "Bot") + std::to_string(i);
    if (!SetValue(chapter, "playerCount", std::to_string(runners)) ||
        !RepeatRecords(chapter, "enemies", StressMonsters) ||
        !SetValue(board, "botNames", names + "\"")) {
        fs::remove_all(dir);
        return {};
    }
    std::ofstream(dir / "chapters" / "chapter07.json") << chapter;
    std::ofstream(dir / "world" / "leaderboard.json") << board;
    return dir.string();
}

struct Stress {
    Phases phases;  // medians over the first PlayFrames frames of play
    std::string error;
};

// The crowded match of `runners`, measured once per process.
const Stress& MeasureStress(int runners) {
    static std::map<int, Stress> done;
    if (auto it = done.find(runners); it != done.end()) return it->second;
    Stress& s = done[runners];
    std::string content = CrowdedContent(runners);
    if (content.empty()) {
        s.error = "the content no longer has the fields the stress copy changes";
        return s;
    }
    std::string frames = Scratch("frames").string();
    Run run = Play("--content " + content + " --chapter chapter07 --seed 1 --frames " +
                       std::to_string(StressRunFrames),
                   frames);
    fs::remove_all(content);
    if (run.beganAt < 0)
        s.error =
            "the crowded match did not begin within " + std::to_string(StressRunFrames) + " frames";
    else if ((s.phases = WindowMedians(frames, run.beganAt + 1, PlayFrames)).empty())
        s.error = "the crowded match's frame table lacks the play window";
    fs::remove(frames);
    return s;
}

void BM_HeadlessMatchFrame(benchmark::State& state) {
    Phases phases;
    for (auto _ : state) phases = Play("--chapter chapter07 --seed 1 --frames 3000").phases;
    if (!phases.count("frame")) {
        state.SkipWithError("the match did not print its frame stats");
        return;
    }
    Report(state, phases);
}

// Allocations in steady play over a whole match of the chapter with the most runners and
// every monster kind: what is left are events (a catch's rag-doll in the physics engine, a
// text grown longer than any before it, a save), never the frame itself.
void BM_MatchPlayAllocations(benchmark::State& state) {
    Run run;
    for (auto _ : state) run = Play("--chapter chapter07 --seed 1");
    if (run.playFrames <= 0) {
        state.SkipWithError("the match did not print its play allocations (a sanitizer build?)");
        return;
    }
    state.counters["play_frames"] = run.playFrames;
    state.counters["play_allocs_per_frame"] = run.playAllocations / run.playFrames;
    state.counters["quiet_frames_pct"] = run.quietPercent;
}

// Arg: the runner count, always with StressMonsters monsters.
void BM_StressGrowth(benchmark::State& state) {
    const int runners = static_cast<int>(state.range(0));
    const Stress* s = nullptr;
    for (auto _ : state) s = &MeasureStress(runners);
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    Phases phases = s->phases;
    Report(state, phases);
    const Stress& base = MeasureStress(10);
    if (base.error.empty() && base.phases.at("frame") > 0)
        state.counters["frame_over_10_runners"] = phases["frame"] / base.phases.at("frame");
}

// The performance target's frame: 100 runners and 20 monsters (the family's last run when
// it ran in this process).
void BM_HundredRunnersStress(benchmark::State& state) {
    const Stress* s = nullptr;
    for (auto _ : state) s = &MeasureStress(100);
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    Phases phases = s->phases;
    Report(state, phases);
}
}  // namespace

BENCHMARK(BM_HeadlessMatchFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MatchPlayAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StressGrowth)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HundredRunnersStress)->Unit(benchmark::kMillisecond)->Iterations(1);

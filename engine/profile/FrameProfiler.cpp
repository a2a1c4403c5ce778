#include "engine/profile/FrameProfiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/profile/AllocationCounter.h"
#include "engine/render/Graphics.h"

namespace Engine::Profile {

FrameProfiler::FrameProfiler(Application& app, size_t reserveFrames)
    : app_(app), capacity_(std::max<size_t>(reserveFrames, 1)) {
    for (size_t p = 0; p < Phases; ++p) {
        phaseMs_[p].reserve(capacity_);
        tokens_[p] = app_.AddPhaseCallback(static_cast<FramePhase>(p), [this, p] { Mark(p); });
    }
    for (auto* v : {&frameMs_, &drawCalls_, &triangles_, &allocations_, &gpuMs_})
        v->reserve(capacity_);
    Graphics::Instance().SetGpuTiming(true);
    // CW_TRACE_ALLOCS=N: print where each allocation happens from frame N on.
    if (const char* t = std::getenv("CW_TRACE_ALLOCS")) traceFrom_ = std::strtoll(t, nullptr, 10);
    // CW_STATS_FRAMES=FILE: every kept frame's phase times as a table, for a caller that
    // measures a stretch of the run (a benchmark of the frames after some moment).
    if (const char* f = std::getenv("CW_STATS_FRAMES")) framesFile_ = f;
}

FrameProfiler::~FrameProfiler() {
    if (!framesFile_.empty()) WriteFrames(framesFile_);
    if (Application::Current() != &app_) return;
    for (size_t p = 0; p < Phases; ++p)
        app_.RemovePhaseCallback(static_cast<FramePhase>(p), tokens_[p]);
}

void FrameProfiler::BeginFrame() {
    current_.fill(0.0);
    frameStart_ = lastMark_ = Clock::now();
    lastPhase_ = 0;
    inFrame_ = true;
    allocStart_ = Allocations();
    if (traceFrom_ >= 0 && static_cast<int64_t>(frames_) >= traceFrom_) {
        std::fprintf(stderr, "== frame %zu\n", frames_);
        TraceAllocations(true);
    }
}

void FrameProfiler::Mark(size_t phase) {
    if (!inFrame_) return;
    auto now = Clock::now();
    current_[lastPhase_] += std::chrono::duration<double, std::milli>(now - lastMark_).count();
    lastMark_ = now;
    lastPhase_ = phase;
}

void FrameProfiler::Store(size_t slot, double value) {
    auto put = [&](std::vector<float>& v) {
        if (v.size() < capacity_)
            v.push_back(static_cast<float>(value));
        else
            v[frames_ % capacity_] = static_cast<float>(value);
    };
    if (slot < Phases)
        put(phaseMs_[slot]);
    else if (slot == Phases)
        put(frameMs_);
    else if (slot == Phases + 1)
        put(drawCalls_);
    else if (slot == Phases + 2)
        put(triangles_);
    else if (slot == Phases + 3)
        put(allocations_);
    else
        put(gpuMs_);
}

void FrameProfiler::EndFrame() {
    if (!inFrame_) return;
    Mark(lastPhase_);
    inFrame_ = false;
    uint64_t allocs = Allocations() - allocStart_;
    TraceAllocations(false);
    auto now = Clock::now();
    for (size_t p = 0; p < Phases; ++p) Store(p, current_[p]);
    Store(Phases, std::chrono::duration<double, std::milli>(now - frameStart_).count());
    const FrameStats& s = Graphics::Instance().LastStats();
    Store(Phases + 1, s.drawCalls);
    Store(Phases + 2, static_cast<double>(s.triangles));
    Store(Phases + 3, static_cast<double>(allocs));
    if (s.gpuMs >= 0.0) Store(Phases + 4, s.gpuMs);
    ++frames_;
}

namespace {
double PeakResidentMb() {
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            if (std::sscanf(buf, "VmHWM: %lf", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

struct Summary {
    double median = 0, worst = 0, mean = 0;
};
Summary Summarise(std::vector<float> v) {
    Summary s;
    if (v.empty()) return s;
    double sum = 0;
    for (float x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    s.median = v[v.size() / 2];
    s.worst = *std::max_element(v.begin(), v.end());
    return s;
}
}  // namespace

bool FrameProfiler::WriteFrames(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "frame stats: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(f, "frame");
    for (size_t p = 0; p < Phases; ++p)
        std::fprintf(f, " %s", ToString(static_cast<FramePhase>(p)));
    std::fprintf(f, " total\n");
    // Past the reserved frames the samples wrap: the oldest kept one sits at the write slot.
    const size_t kept = frameMs_.size();
    const size_t first = frames_ - kept;
    for (size_t i = 0; i < kept; ++i) {
        const size_t slot = (first + i) % capacity_;
        std::fprintf(f, "%zu", first + i);
        for (size_t p = 0; p < Phases; ++p)
            std::fprintf(f, " %.4f", slot < phaseMs_[p].size() ? phaseMs_[p][slot] : 0.f);
        std::fprintf(f, " %.4f\n", frameMs_[slot]);
    }
    return std::fclose(f) == 0;
}

std::string FrameProfiler::Report() const {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "frame stats over %zu frames\n%-16s %10s %10s\n", frames_,
                  "phase", "median ms", "worst ms");
    out += line;
    for (size_t p = 0; p < Phases; ++p) {
        Summary s = Summarise(phaseMs_[p]);
        std::snprintf(line, sizeof line, "%-16s %10.3f %10.3f\n",
                      ToString(static_cast<FramePhase>(p)), s.median, s.worst);
        out += line;
    }
    Summary f = Summarise(frameMs_);
    std::snprintf(line, sizeof line, "%-16s %10.3f %10.3f\n", "frame", f.median, f.worst);
    out += line;
    Summary d = Summarise(drawCalls_), t = Summarise(triangles_), a = Summarise(allocations_);
    std::snprintf(line, sizeof line,
                  "draw calls per frame %.1f (worst %.0f), triangles %.0f (worst %.0f)\n", d.mean,
                  d.worst, t.mean, t.worst);
    out += line;
    if (CountsMalloc())
        std::snprintf(line, sizeof line, "allocations per frame %.2f (median %.0f, worst %.0f)\n",
                      a.mean, a.median, a.worst);
    else
        std::snprintf(line, sizeof line,
                      "allocations per frame: not counted in a sanitizer build\n");
    out += line;
    if (gpuMs_.empty()) {
        out += "GPU time: unavailable (no timer queries, or their readings were not durations)\n";
    } else {
        Summary gpu = Summarise(gpuMs_);
        std::snprintf(line, sizeof line, "GPU time per frame %.3f ms median, %.3f ms worst\n",
                      gpu.median, gpu.worst);
        out += line;
    }
    std::snprintf(line, sizeof line, "peak resident memory %.1f MB\n", PeakResidentMb());
    out += line;
    return out;
}

}  // namespace Engine::Profile

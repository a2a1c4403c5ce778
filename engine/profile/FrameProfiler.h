// Per-frame figures of a run, for `--stats`: the time of each frame phase (marked by a
// callback at the start of every phase, so a phase's time runs to the next phase's start),
// draw calls, triangles and allocations per frame. Samples are kept in storage reserved up
// front, so recording does not allocate (after the reserved frames it keeps the latest).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Application.h"

namespace Engine::Profile {

class FrameProfiler {
public:
    explicit FrameProfiler(Application& app, size_t reserveFrames = 1 << 16);
    ~FrameProfiler();
    FrameProfiler(const FrameProfiler&) = delete;
    FrameProfiler& operator=(const FrameProfiler&) = delete;

    // Around each Application::RunFrame.
    void BeginFrame();
    void EndFrame();

    size_t Frames() const { return frames_; }
    // One table: per phase median and worst milliseconds, then the frame as a whole, draw
    // calls, triangles and allocations per frame.
    std::string Report() const;
    // Every kept frame, one line each: its index, each phase's milliseconds and the whole
    // frame's (a header line names the columns). Written at destruction when the
    // CW_STATS_FRAMES environment variable names a file.
    bool WriteFrames(const std::string& path) const;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t Phases = static_cast<size_t>(FramePhase::Count);
    void Mark(size_t phase);
    void Store(size_t phase, double ms);

    Application& app_;
    std::array<Event<>::Token, Phases> tokens_{};
    std::array<double, Phases> current_{};
    std::array<std::vector<float>, Phases> phaseMs_;
    std::vector<float> frameMs_, drawCalls_, triangles_, allocations_, gpuMs_;
    size_t capacity_;
    size_t frames_ = 0;
    Clock::time_point frameStart_, lastMark_;
    size_t lastPhase_ = 0;
    bool inFrame_ = false;
    uint64_t allocStart_ = 0;
    int64_t traceFrom_ = -1;
    std::string framesFile_;
};

}  // namespace Engine::Profile

// GPU time of a frame through timer queries, read a few frames late so the CPU never waits.
// A reading is kept only when it is plausible: no disjoint event happened, and it is no
// longer than the wall time between the query's start and its result being read (drivers
// that cannot time honestly have handed back timestamps as durations). When readings keep
// failing that check, the timer declares itself unavailable and reports -1.
#pragma once

#include <chrono>
#include <cstdint>

namespace Engine {

class GpuTimer {
public:
    void Begin();
    void End();
    // Milliseconds of the latest frame read back, or -1 when not (yet) known.
    double LastMs() const { return lastMs_; }
    // False once the driver lacks timer queries or its readings were found implausible.
    bool Available();
    void Release();

    // Whether a reading of `ns` is believable given `wallNs` passed since the query began.
    static bool Plausible(uint64_t ns, uint64_t wallNs);

private:
    static constexpr int N = 4;
    static constexpr int MaxRejected = 8;
    uint32_t queries_[N] = {};
    bool pending_[N] = {};
    std::chrono::steady_clock::time_point started_[N];
    int index_ = 0;
    int supported_ = -1;
    int rejected_ = 0;
    int accepted_ = 0;
    double lastMs_ = -1.0;
};

}  // namespace Engine

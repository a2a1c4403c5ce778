/*
 * Times frames with a ring of N queries: Begin collects the result its slot got N frames ago and
 * then reuses the slot, and End moves on to the next. The two must be called in pairs, with no
 * other elapsed-time query in between, because GL allows only one active at a time.
 */
#include "engine/render/GpuTimer.h"

#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/Gl.h"

namespace Engine {

// With 16 ms frames a slot is read about 64 ms after its start, so 5 ms passes, while zero or a
// clock value of many minutes does not.
bool GpuTimer::Plausible(uint64_t ns, uint64_t wallNs) {
    return ns > 0 && ns <= wallNs;
}

bool GpuTimer::Available() {
    // -1 means not asked yet; the answer is then kept until Release.
    if (supported_ < 0) {
        bool has = Gl::Available() &&
                   (!Gl::IsEs() || epoxy_has_gl_extension("GL_EXT_disjoint_timer_query"));
        if (has) {
            // A counter with no bits cannot time anything.
            GLint bits = 0;
            glGetQueryiv(GL_TIME_ELAPSED_EXT, GL_QUERY_COUNTER_BITS, &bits);
            has = bits > 0;
        }
        supported_ = has ? 1 : 0;
    }
    return supported_ == 1;
}

void GpuTimer::Begin() {
    if (!Available()) return;
    if (!queries_[0]) glGenQueries(N, queries_);
    int i = index_ % N;
    auto now = std::chrono::steady_clock::now();
    if (pending_[i]) {
        GLuint ready = 0;
        glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        // A result that is not ready is given up and its slot restarted, since waiting would stall
        // the CPU; lastMs_ keeps the older value.
        if (ready) {
            GLuint64 ns = 0;
            if (Gl::IsEs())
                glGetQueryObjectui64vEXT(queries_[i], GL_QUERY_RESULT, &ns);
            else
                glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &ns);
            GLint disjoint = 0;
            if (Gl::IsEs()) glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
            auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(now - started_[i]);
            if (!disjoint && Plausible(ns, static_cast<uint64_t>(wall.count()))) {
                lastMs_ = static_cast<double>(ns) / 1e6;
                ++accepted_;
            } else if (!disjoint && ++rejected_ > MaxRejected && accepted_ == 0) {
                Log::Warning("GPU timer readings are not durations; GPU time is unavailable");
                Release();
                // This has to follow Release, which sets supported_ back to -1 and would let the
                // next call probe again.
                supported_ = 0;
                lastMs_ = -1.0;
                return;
            }
        }
    }
    glBeginQuery(GL_TIME_ELAPSED_EXT, queries_[i]);
    pending_[i] = true;
    started_[i] = now;
}

void GpuTimer::End() {
    if (!Available()) return;
    glEndQuery(GL_TIME_ELAPSED_EXT);
    ++index_;
}

void GpuTimer::Release() {
    if (queries_[0] && Gl::Available()) glDeleteQueries(N, queries_);
    std::memset(queries_, 0, sizeof queries_);
    std::memset(pending_, 0, sizeof pending_);
    supported_ = -1;
    rejected_ = accepted_ = 0;
}

}  // namespace Engine

/*
 * Runs coroutines cooperatively: one entry per root routine records which handle to resume and
 * what it waits for. Start or a scheduler pass calls Resume, which publishes the entry's index in
 * current_; the routine then runs until an awaiter reaches Suspend, which writes the next wait
 * into that entry, or until it finishes. Child routines share their root's entry, so only the
 * innermost handle changes. Stopping sets a flag, and Compact destroys the frames later; while
 * depth_ is above 0, Start, Stop and StopAll leave that to the outermost call.
 */
#include "engine/time/Routine.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Engine {

// Handing back the parent's handle resumes it within the same resume() call, so a finished child
// costs no extra frame. A root has no parent; the no-op handle returns control to Resume, which
// then reads `finished`.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    h.promise().finished = true;
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// The child is suspended at creation, and returning its handle starts its body at once. The stored
// parent is what the final awaiter later resumes.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
}

// A child's failure surfaces in the parent at the co_await, where it can be caught. Uncaught, it
// climbs to the root's promise and Resume logs it.
void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

namespace {
// Each wait registers with Main(), so it works only in a routine that Main() is resuming.
void SuspendHere(std::coroutine_handle<> h, WaitKind kind, double value,
                 std::function<bool()> cond = {}) {
    RoutineScheduler::Main().Suspend(h, kind, value, std::move(cond));
}
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    SuspendHere(h, WaitKind::NextFrame, 0);
}
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    SuspendHere(h, WaitKind::Seconds, seconds);
}
void WaitRealtime::await_suspend(std::coroutine_handle<> h) const {
    SuspendHere(h, WaitKind::Realtime, seconds);
}
void WaitFrames::await_suspend(std::coroutine_handle<> h) const {
    SuspendHere(h, WaitKind::Frames, frames);
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    SuspendHere(h, WaitKind::Until, 0, condition);
}
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    SuspendHere(h, WaitKind::EndOfFrame, 0);
}

RoutineScheduler& RoutineScheduler::Main() {
    static RoutineScheduler s;
    return s;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Suspend(std::coroutine_handle<> leaf, WaitKind kind, double value,
                               std::function<bool()> condition) {
    if (current_ < 0) {
        throw std::logic_error("a routine wait was awaited outside the routine scheduler");
    }
    // The entry is found through current_, not through `leaf`: a wait inside a child must land in
    // its root's entry.
    Entry& e = entries_[static_cast<size_t>(current_)];
    e.leaf = leaf;
    e.kind = kind;
    e.frame = Time::FrameCount();
    e.condition = std::move(condition);
    switch (kind) {
        case WaitKind::Seconds:
            e.until = Time::TimeAsDouble() + value;
            break;
        case WaitKind::Realtime:
            e.until = Time::RealtimeAsDouble() + value;
            break;
        case WaitKind::Frames:
            // Waiting 3 frames from frame 10 gives 13; a count of 0 or less is raised to 1 and
            // gives 11.
            e.until = static_cast<double>(e.frame) + (value < 1 ? 1 : value);
            break;
        default:
            e.until = 0;
            break;
    }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine, std::string ownerName) {
    if (!routine.Valid()) return {};
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    e.ownerName = std::move(ownerName);
    e.root = routine.Release();
    e.leaf = e.root;
    entries_.push_back(std::move(e));
    // The id is taken before Resume, because the routine may start others and back() would then be
    // a different entry.
    RoutineHandle h{entries_.back().id};
    Resume(entries_.size() - 1);
    if (depth_ == 0) Compact();
    return h;
}

void RoutineScheduler::Resume(size_t index) {
    int64_t saved = current_;
    // A routine may call Start, which resumes another entry inside this call. Restoring the saved
    // index afterwards lets the outer routine's next wait reach its own entry.
    current_ = static_cast<int64_t>(index);
    ++depth_;
    std::coroutine_handle<> leaf = entries_[index].leaf;
    entries_[index].running = true;
    leaf.resume();
    // The vector may have grown while the routine ran; index stays valid.
    Entry& e = entries_[index];
    e.running = false;
    --depth_;
    current_ = saved;
    if (e.root.promise().finished) {
        if (e.root.promise().error) {
            try {
                std::rethrow_exception(e.root.promise().error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("routine failed: ") + ex.what(), e.ownerName);
            } catch (...) {
                Log::Error("routine failed with an unknown error", e.ownerName);
            }
        }
        e.stopped = true;
    }
}

// The frame test comes first, so WaitSeconds{0} awaited in frame 10 is ready in 11, and a
// condition is not called in the frame that suspended it. An empty condition counts as met.
bool RoutineScheduler::Ready(const Entry& e) const {
    if (e.stopped) return false;
    int64_t frame = Time::FrameCount();
    switch (e.kind) {
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::NextFrame:
            return frame > e.frame;
        case WaitKind::Seconds:
            return frame > e.frame && Time::TimeAsDouble() >= e.until;
        case WaitKind::Realtime:
            return frame > e.frame && Time::RealtimeAsDouble() >= e.until;
        case WaitKind::Frames:
            return static_cast<double>(frame) >= e.until;
        case WaitKind::Until:
            return frame > e.frame && (!e.condition || e.condition());
    }
    return false;
}

void RoutineScheduler::Update() {
    size_t n = entries_.size();
    ++depth_;  // conditions and resumed routines may start or stop others: no compaction yet
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].kind == WaitKind::EndOfFrame) continue;
        if (Ready(entries_[i])) Resume(i);
    }
    --depth_;
    Compact();
}

void RoutineScheduler::EndFrame() {
    size_t n = entries_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        // There is no frame test, so a wait begun during Update can end in the same frame. Ready
        // is bypassed here, hence the separate check for stopped entries.
        if (!entries_[i].stopped && entries_[i].kind == WaitKind::EndOfFrame) Resume(i);
    }
    --depth_;
    Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // Ids start at 1, so an empty handle matches nothing. A routine that stops itself still runs
    // on to its next wait or its end.
    for (auto& e : entries_)
        if (e.id == handle.id) e.stopped = true;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const void* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.stopped = true;
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (auto& e : entries_)
        if (e.id == handle.id) return !e.stopped;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += !e.stopped;
    return n;
}

void RoutineScheduler::Compact() {
    // Destroying a frame may run destructors that stop other routines: collect first.
    std::vector<Routine::Handle> dead;
    std::erase_if(entries_, [&](Entry& e) {
        // A running entry is kept, since only a suspended coroutine may be destroyed. Destroying a
        // root also frees its waiting children, whose Routine objects live in the parent's frame.
        if (e.stopped && !e.running) {
            dead.push_back(e.root);
            return true;
        }
        return false;
    });
    for (auto h : dead) h.destroy();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e.stopped = true;
    Compact();
}

}  // namespace Engine

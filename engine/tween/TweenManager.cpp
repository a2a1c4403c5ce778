/*
 * Keeps tween records in reusable blocks and moves them along with time. Create takes a free
 * record and lists it in active_; Advance feeds the listed records to Step, which handles delay,
 * loops and ending, and ApplyPass turns local time into setter calls. An ended tween is marked
 * dead and its generation raised, so old handles stop matching, while the record itself waits for
 * Compact. Compact works only once advancing_, the depth of running advances and kills, is back at
 * zero, so references held across callbacks stay valid.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"

namespace Engine {

using detail::SequenceItem;
using detail::TweenData;
using detail::TweenKind;

namespace {
// Callbacks may kill or create tweens; records are only freed once no callback runs.
struct Busy {
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
};

// More passes than this in one advance are dropped: a long frame must not stall on a
// short looping tween.
constexpr int MaxPassesPerAdvance = 16;
// Frames between two warnings about refused advances (a minute at 60 frames a second).
constexpr uint64_t WarnEveryFrames = 3600;
}  // namespace

TweenManager& TweenManager::Instance() {
    static TweenManager m;
    return m;
}

// free_ is used as a stack: a fresh block is pushed from its highest index down, so the lowest is
// popped first. Both lists get room for every record here, which keeps later pushes from
// reallocating.
uint32_t TweenManager::Allocate() {
    if (free_.empty()) {
        AddBlock();
        auto base = static_cast<uint32_t>((blocks_.size() - 1) * BlockSize);
        free_.reserve(blocks_.size() * BlockSize);
        active_.reserve(blocks_.size() * BlockSize);
        for (uint32_t i = BlockSize; i-- > 0;) free_.push_back(base + i);
    }
    uint32_t idx = free_.back();
    free_.pop_back();
    TweenData& d = At(idx);
    d.freed = false;
    d.alive = true;
    return idx;
}

void TweenManager::AddBlock() {
    // Each block is its own array, so growing blocks_ moves the pointers but not the records. Step
    // and the kill loops rely on this: they hold a TweenData reference while a callback may create
    // tweens.
    blocks_.push_back(std::make_unique<TweenData[]>(BlockSize));
    coldBlocks_.push_back(std::make_unique<detail::TweenCold[]>(BlockSize));
    for (uint32_t i = 0; i < BlockSize; ++i) blocks_.back()[i].cold = &coldBlocks_.back()[i];
}

// Frees a sequence together with its children, which Compact leaves to it. The freed test keeps an
// index from entering free_ twice, which would hand one record to two tweens.
void TweenManager::Release(uint32_t index) {
    TweenData& d = At(index);
    if (d.freed) return;
    for (auto& item : d.cold->items)
        if (item.index != SequenceItem::None) Release(item.index);
    ++d.gen;
    d.Clear();
    free_.push_back(index);
}

// The count is the total wanted, not an addition, and is rounded up to whole blocks: 300 gives two
// blocks, or 512 records.
void TweenManager::Reserve(size_t count) {
    while (blocks_.size() * BlockSize < count) {
        AddBlock();
        auto base = static_cast<uint32_t>((blocks_.size() - 1) * BlockSize);
        free_.reserve(blocks_.size() * BlockSize);
        // Lowest indices are handed out first, so a reserved run stays contiguous.
        std::vector<uint32_t> fresh;
        for (uint32_t i = BlockSize; i-- > 0;) fresh.push_back(base + i);
        // Goes in at the front because Allocate takes from the back: records already free are used
        // first, and two new blocks come out as 0 to 255, then 256 to 511.
        free_.insert(free_.begin(), fresh.begin(), fresh.end());
    }
    active_.reserve(blocks_.size() * BlockSize);
}

void TweenManager::BindToApplication() {
    Application* app = Application::Current();
    // With no current application nothing is bound and the next Create tries again. The second
    // test keeps a run from collecting one handler per tween.
    if (!app || app == boundApp_) return;
    boundApp_ = app;
    // Tweens do not outlive the run that made them: their closures point into its objects.
    app->shuttingDown.Add([this] {
        KillAll();
        // Cleared so that the next run binds again, even if its Application lands at the same
        // address.
        boundApp_ = nullptr;
    });
}

Tween TweenManager::Create(TweenKind kind, float duration) {
    BindToApplication();
    uint32_t idx = Allocate();
    TweenData& d = At(idx);
    d.kind = kind;
    d.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    active_.push_back(idx);
    return Tween(idx, d.gen);  // (a record born during an advance is kept by Compact)
}

TweenData* TweenManager::Find(uint32_t index, uint32_t gen) {
    // Index 300 means block 1, slot 44. The generation test below turns away a handle whose record
    // has since been reused.
    if ((index >> BlockBits) >= blocks_.size()) return nullptr;
    TweenData& d = At(index);
    return d.alive && d.gen == gen ? &d : nullptr;
}

// Places the child at the sequence's current end. With a parent 2 s long, a child of 0.5 s delay
// and 1 s duration gets start 2 and span 1.5, and the parent grows to 3.5. The delay stays out of
// start, since ApplySequence adds it. Setting dirty_ makes the next Compact take the child off
// active_.
void TweenManager::Adopt(TweenData& parent, uint32_t childIndex) {
    TweenData& c = At(childIndex);
    c.child = true;
    dirty_ = true;
    SequenceItem item;
    item.index = childIndex;
    item.start = parent.duration;
    item.span = c.delay + c.duration;
    parent.cold->items.push_back(std::move(item));
    parent.duration += c.delay + c.duration;
}

bool TweenManager::Advance(float scaledDelta, float unscaledDelta) {
    // A serial of 0 skips the check, so such calls advance each time.
    if (const uint64_t frame = Application::FrameSerial(); frame != 0) {
        if (frame == advancedFrame_) {
            // Said now and then, always counted: a second clock would log every frame.
            ++refused_;
            if (warnedFrame_ == 0 || frame - warnedFrame_ >= WarnEveryFrames) {
                warnedFrame_ = frame;
                Log::Warning(
                    "tweens: a second advance in one frame was refused; only one "
                    "ticker may drive them");
            }
            return false;
        }
        advancedFrame_ = frame;
    }
    ++advances_;
    {
        Busy busy(advancing_);
        // Tweens created by callbacks during this advance start on the next one.
        const size_t n = active_.size();
        // Walks by index up to a fixed count because callbacks may append to active_, which would
        // break iterators.
        for (size_t i = 0; i < n; ++i) {
            TweenData& d = At(active_[i]);
            if (!d.alive || d.child) continue;
            const float dt = d.update == TweenUpdate::Unscaled ? unscaledDelta : scaledDelta;
            // The common case, kept inline: a running float tween inside a pass.
            if (d.fastFloat && d.started) {
                // The new time is stored only if the pass is still running; otherwise Step adds dt
                // itself, and storing it here would count it twice. The strict comparison also
                // keeps a zero duration away from the division.
                const float e = d.elapsed + dt;
                if (e < d.duration) {
                    d.elapsed = e;
                    float t = e / d.duration;
                    if (Reversed(d)) t = 1.f - t;
                    d.floatSetter(d.from.x + (d.to.x - d.from.x) * Evaluate(d.ease, t));
                    // The setter just called may have killed this tween.
                    if (d.hasOnUpdate && d.alive) d.cold->onUpdate();
                    continue;
                }
            }
            Step(d, dt);
        }
    }
    // Has to come after the scope of busy, or the depth would still be above zero and nothing
    // would be freed.
    Compact();
    return true;
}

// Squeezes the list in place, keeping its order. When called from inside a callback it returns
// with dirty_ still set, so the outermost caller does the work.
void TweenManager::Compact() {
    if (advancing_ > 0 || !dirty_) return;
    dirty_ = false;
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        uint32_t idx = active_[r];
        TweenData& d = At(idx);
        // A child that was released with its sequence earlier in this same loop.
        if (d.freed) continue;
        if (!d.alive) {
            // A dead child stays with its sequence, which frees it.
            if (!d.child) Release(idx);
            continue;
        }
        if (d.child) continue;
        active_[w++] = idx;
    }
    active_.resize(w);
}

void TweenManager::Start(TweenData& d) {
    d.started = true;
    d.elapsed = 0.f;
    d.completedLoops = 0;
    // Below any timeline position, so that an item at time 0 still counts as newly reached.
    d.seqPrev = -1.f;
    d.lastInt = INT_MIN;
    // Read at the start rather than at creation, so a delayed tween sets off from the value found
    // then. Later loops reuse it.
    if (!d.fromSet && d.cold->getter) d.from = d.cold->getter();
    // Linked tweens and those with a moving end are left out because the short path in Advance
    // checks neither.
    d.fastFloat = d.kind == TweenKind::Value && d.floatSetter && !d.hasEndGetter && !d.linked;
}

void TweenManager::Step(TweenData& d, float dt) {
    if (d.linked && !detail::SlotAlive(d.linkSlot, d.linkGen)) {
        // The target is gone: stop quietly, nothing of it may be touched.
        d.alive = false;
        dirty_ = true;
        ++d.gen;
        return;
    }
    if (!d.started) {
        if (d.delayLeft > 0.f) {
            d.delayLeft -= dt;
            if (d.delayLeft > 0.f) return;
            // Time beyond the delay goes into the tween: 0.1 s left and a step of 0.25 s start it
            // 0.15 s in.
            dt = -d.delayLeft;
            d.delayLeft = 0.f;
        }
        Start(d);
    }
    d.elapsed += dt;
    int passes = 0;
    // Each finished pass is applied at its exact end before the surplus moves on. With a duration
    // of 1, 0.9 elapsed and a step of 0.3, the end value is set, then the next pass is applied at
    // 0.2.
    while (d.elapsed >= d.duration) {
        ApplyPass(d, d.duration);
        if (!d.alive) return;
        ++d.completedLoops;
        // A negative count loops without end, and 0 plays once like 1. The last pass calls
        // onUpdate and then onComplete, not onStepComplete.
        if (d.loops >= 0 && d.completedLoops >= std::max(d.loops, 1)) {
            if (d.hasOnUpdate) d.cold->onUpdate();
            if (d.alive) Finish(d);
            return;
        }
        if (d.hasOnStepComplete) {
            d.cold->onStepComplete();
            if (!d.alive) return;
        }
        d.elapsed -= d.duration;
        // Lets the sequence's callbacks fire again in the new pass.
        d.seqPrev = -1.f;
        // A zero duration would never use up the elapsed time, so it gets one pass per advance.
        if (d.duration <= 0.f || ++passes >= MaxPassesPerAdvance) {
            d.elapsed = 0.f;
            break;
        }
    }
    ApplyPass(d, d.elapsed);
    if (d.alive && d.hasOnUpdate) d.cold->onUpdate();
}

void TweenManager::ApplyPass(TweenData& d, float local) {
    // Passes count from 0, so under Yoyo the odd ones run backwards. A sequence mirrors its
    // timeline: at 1 s of 3 it is placed at 2.
    const bool rev = Reversed(d);
    if (d.kind == TweenKind::Sequence)
        ApplySequence(d, rev ? d.duration - local : local);
    else
        ApplyValue(d, local, rev);
}

void TweenManager::ApplyValue(TweenData& d, float local, bool reversed) {
    float t = d.duration > 0.f ? local / d.duration : 1.f;
    // Flipped before easing, so the way back retraces the same curve.
    if (reversed) t = 1.f - t;
    const float e = Evaluate(d.ease, t);
    // Read again on each application, so the end can move while the tween runs.
    if (d.hasEndGetter) d.to = d.cold->endGetter();
    switch (d.kind) {
        case TweenKind::Value:
            if (d.floatSetter)
                d.floatSetter(d.from.x + (d.to.x - d.from.x) * e);
            else if (d.cold->setter)
                d.cold->setter(d.from + (d.to - d.from) * e);
            break;
        case TweenKind::Rotation: {
            Quaternion a(d.from.w, d.from.x, d.from.y, d.from.z);
            Quaternion b(d.to.w, d.to.x, d.to.y, d.to.z);
            if (glm::dot(a, b) < 0.f) b = -b;  // the shorter way round
            Quaternion q = glm::normalize(glm::slerp(a, b, e));
            if (d.cold->setter) d.cold->setter(Vector4(q.x, q.y, q.z, q.w));
            break;
        }
        case TweenKind::Int: {
            int v = RoundToInt(d.from.x + (d.to.x - d.from.x) * e);
            // Repeats of the same rounded value are dropped; Start resets lastInt so the first one
            // gets through.
            if (v != d.lastInt) {
                d.lastInt = v;
                if (d.cold->intSetter) d.cold->intSetter(v);
            }
            break;
        }
        case TweenKind::Jump: {
            Vector4 p = d.from + (d.to - d.from) * e;
            // Even arcs over time: the jumps follow the clock, the ground track the ease.
            float phase = t * static_cast<float>(std::max(d.cold->jumpCount, 1));
            float f = t >= 1.f ? 0.f : phase - std::floor(phase);
            // The factor 4f(1 - f) is 0 at both ends of a hop and 1 in its middle. With two jumps,
            // t = 0.25 gives f = 0.5 and full height, and t = 0.5 gives f = 0, on the ground
            // between hops.
            p.y += d.cold->jumpHeight * 4.f * f * (1.f - f);
            if (d.cold->setter) d.cold->setter(p);
            break;
        }
        // Reached for a sequence nested in another; ApplyPass sends the outer one directly.
        case TweenKind::Sequence:
            ApplySequence(d, reversed ? d.duration - local : local);
            break;
    }
}

// Applies the items in list order and fires what lies after the previous position, up to and
// including the new one. A callback at 1.0 fires on the step from 0.9 to 1.1 and not on the one
// after.
void TweenManager::ApplySequence(TweenData& d, float timeline) {
    const float prev = d.seqPrev;
    d.seqPrev = timeline;
    for (size_t i = 0; i < d.cold->items.size(); ++i) {
        SequenceItem& item = d.cold->items[i];
        if (item.index == SequenceItem::None) {
            if (item.callback && prev < item.start && item.start <= timeline) {
                item.callback();
                if (!d.alive) return;
            }
            continue;
        }
        TweenData& c = At(item.index);
        if (c.alive && c.linked && !detail::SlotAlive(c.linkSlot, c.linkGen)) {
            // The child ends quietly, but its span stays in the timeline, so later items keep
            // their times.
            c.alive = false;
            ++c.gen;
        }
        if (!c.alive) continue;
        const float begin = item.start + c.delay;
        if (timeline < begin) continue;
        // Earlier items have been applied by now, so the getter sees the values they left.
        if (!c.started) Start(c);
        // A child past its end is held at its end value on each step, so of two children driving
        // the same property, the later one in the list wins.
        ApplyValue(c, std::min(timeline - begin, c.duration), false);
        if (c.hasOnUpdate) {
            c.cold->onUpdate();
            if (!d.alive) return;
        }
        const float end = begin + c.duration;
        // Children do not go through Finish: they stay alive with their callback in place, so a
        // looping sequence can play them again.
        if (c.cold->onComplete && prev < end && end <= timeline) {
            c.cold->onComplete();
            if (!d.alive) return;
        }
    }
}

// The tween is already dead when its callback runs, so the callback finds the old handle invalid
// and may start a successor. Moving the callback out means it runs once at most.
void TweenManager::Finish(TweenData& d) {
    d.alive = false;
    dirty_ = true;
    ++d.gen;
    auto cb = std::move(d.cold->onComplete);
    if (cb) cb();
}

// Without complete, the tween stops where it is and onComplete is not called. The completing test
// stops a setter that kills its own tween during the last pass from entering again.
void TweenManager::Kill(TweenData& d, bool complete) {
    if (!d.alive || d.completing) return;
    Busy busy(advancing_);
    if (complete && !(d.linked && !detail::SlotAlive(d.linkSlot, d.linkGen))) {
        d.completing = true;
        if (!d.started) Start(d);
        // Jumps to the last pass so that Yoyo ends on the right side: two loops give
        // completedLoops 1, a reversed pass, which lands on the start value. An endless tween
        // completes its current pass.
        if (d.loops >= 0) d.completedLoops = std::max(d.loops, 1) - 1;
        ApplyPass(d, d.duration);
        if (d.alive) Finish(d);
    } else {
        d.alive = false;
        ++d.gen;
        dirty_ = true;
    }
}

bool TweenManager::MatchesKey(const TweenData& d, const void* key) const {
    // A null key matches nothing, so it cannot sweep up tweens that have no key.
    return key && d.key == key;
}

// A pointer to a class derived from Object prefers this overload to the void one, so the address
// compared is that of its Object part.
int TweenManager::KillTarget(const Object* target, bool complete) {
    return KillTarget(static_cast<const void*>(target), complete);
}

int TweenManager::KillTarget(const void* key, bool complete) {
    int n = 0;
    {
        Busy busy(advancing_);
        // Fixed beforehand, so tweens that completion callbacks start on the same key survive.
        const size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            TweenData& d = At(active_[i]);
            if (!d.alive || d.child || !MatchesKey(d, key)) continue;
            Kill(d, complete);
            ++n;
        }
    }
    Compact();
    return n;
}

bool TweenManager::IsTweening(const Object* target) const {
    return IsTweening(static_cast<const void*>(target));
}

bool TweenManager::IsTweening(const void* key) const {
    for (uint32_t idx : active_) {
        const TweenData& d = At(idx);
        // A tween inside a sequence is not reported under its own key; the sequence's key is what
        // counts.
        if (d.alive && !d.child && MatchesKey(d, key)) return true;
    }
    return false;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    {
        Busy busy(advancing_);
        const size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            TweenData& d = At(active_[i]);
            if (!d.alive || d.child) continue;
            Kill(d, complete);
            ++n;
        }
    }
    Compact();
    return n;
}

// Counts one by one because active_ may still hold dead or adopted records until the next Compact.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (uint32_t idx : active_) {
        const TweenData& d = At(idx);
        if (d.alive && !d.child) ++n;
    }
    return n;
}

}  // namespace Engine

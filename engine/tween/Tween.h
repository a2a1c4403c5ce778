// Tween: a handle to one running tween (or sequence) of the TweenManager. Settings chain and
// apply before the tween starts; the handle reads empty (IsActive false) from the moment
// the tween completes or is killed, so a stale handle can be kept and tested safely.
//
// Timing: a tween advances on the first TweenManager::Advance after its creation (in a
// frame, that is the ticker's tween advance). Its start value is read from the target
// when its delay has run out, unless From() gave one.
// Loops: SetLoops(-1) repeats without end, 0 and 1 play once, n plays n passes; Restart
// starts every pass at the start value, Yoyo plays every second pass backwards.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Object;
namespace detail {
struct TweenData;
}

enum class LoopType : uint8_t { Restart, Yoyo };
// Scaled tweens follow game time (they stop while the time scale is 0), unscaled ones real
// time. Both are advanced only by TweenManager::Advance, which the ticker calls once per
// frame: that is the manual update path, and every tween takes it.
enum class TweenUpdate : uint8_t { Scaled, Unscaled };

class Tween {
public:
    Tween() = default;

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // True once the start delay has run out.
    bool IsStarted() const;
    float Duration() const;
    float Delay() const;
    // Seconds into the current pass (0 before the start).
    float Elapsed() const;
    int CompletedLoops() const;
    Ease GetEase() const;
    TweenUpdate UpdateMode() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TweenUpdate mode);
    Tween& SetUnscaled(bool unscaled = true) {
        return SetUpdate(unscaled ? TweenUpdate::Unscaled : TweenUpdate::Scaled);
    }
    // Start value instead of the target's current one (typed like the tween's value).
    Tween& From(float v) { return FromRaw({v, 0.f, 0.f, 0.f}); }
    Tween& From(const Vector3& v) { return FromRaw({v.x, v.y, v.z, 0.f}); }
    Tween& From(const Color& c) { return FromRaw({c.r, c.g, c.b, c.a}); }
    Tween& From(const Quaternion& q) { return FromRaw({q.x, q.y, q.z, q.w}); }
    // Kill key and lifetime link: the tween is killed with KillTarget(target) and stops by
    // itself (without completing) once the target object is destroyed.
    Tween& SetTarget(const Object* target);
    // Kill key only (for targets that are not engine objects, or a shared id).
    Tween& SetId(const void* key);
    const void* Target() const;

    // Called once when the last pass ends (not on a kill without completion).
    Tween& OnComplete(std::function<void()> cb);
    // Called every advance in which the tween applied a value (after applying it).
    Tween& OnUpdate(std::function<void()> cb);
    // Called at the end of every pass except the last.
    Tween& OnStepComplete(std::function<void()> cb);

    // Sequences (Tweens::Sequence()): items play one after the other. An appended tween
    // leaves the manager's own list and plays only as part of the sequence; its delay
    // counts as a pause before it; its own loops are ignored.
    Tween& Append(Tween child);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> cb);

    // Kills the tween; with `complete` it first jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    uint32_t Index() const { return index_; }

private:
    friend class TweenManager;
    Tween(uint32_t index, uint32_t gen) : index_(index), gen_(gen) {}
    Tween& FromRaw(const Vector4& v);
    detail::TweenData* Data() const;

    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace Engine

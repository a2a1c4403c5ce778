// The record behind one Tween handle (internal to the tween module). Records live in
// fixed-size blocks, so their addresses stay put while callbacks create more tweens.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace Engine::detail {

enum class TweenKind : uint8_t { Value, Rotation, Int, Jump, Sequence };

struct SequenceItem {
    static constexpr uint32_t None = UINT32_MAX;
    uint32_t index = None;  // child tween, or None for an interval or a callback
    float start = 0.f;
    float span = 0.f;
    std::function<void()> callback;
};

// What an advance of a running tween does not read: creation-time closures, callbacks
// and sequence items. Kept apart so the records the advance walks stay small.
struct TweenCold {
    int jumpCount = 1;
    float jumpHeight = 0.f;
    std::function<Vector4()> getter;
    std::function<void(const Vector4&)> setter;
    std::function<void(int)> intSetter;
    std::function<Vector4()> endGetter;  // end value read again at every step
    std::function<void()> onComplete, onUpdate, onStepComplete;
    std::vector<SequenceItem> items;
};

struct TweenData {
    uint32_t gen = 1;
    bool alive = false;
    bool freed = true;   // sitting in the free list
    bool child = false;  // played by a sequence, not by the manager's list
    bool started = false;
    bool linked = false;
    bool hasEndGetter = false;
    bool hasOnUpdate = false;
    bool hasOnStepComplete = false;
    bool fastFloat = false;   // a plain float tween: Advance handles it inline
    bool completing = false;  // inside Kill(complete): a nested complete is ignored
    bool fromSet = false;
    TweenKind kind = TweenKind::Value;
    Ease ease = DefaultEase;
    LoopType loopType = LoopType::Restart;
    TweenUpdate update = TweenUpdate::Scaled;
    float duration = 0.f;
    float delay = 0.f;
    float delayLeft = 0.f;
    float elapsed = 0.f;
    float seqPrev = -1.f;  // last timeline time a sequence applied (callbacks fire on crossing)
    int loops = 1;
    int completedLoops = 0;
    int lastInt = INT_MIN;
    uint32_t linkSlot = 0;
    uint32_t linkGen = 0;
    const void* key = nullptr;
    TweenCold* cold = nullptr;  // the record's partner, fixed for the life of its block
    Vector4 from{0.f};
    Vector4 to{0.f};
    std::function<void(float)> floatSetter;  // float tweens skip the vector detour

    void Clear() {
        uint32_t g = gen;
        TweenCold* c = cold;
        *this = TweenData{};
        gen = g;
        cold = c;
        *cold = TweenCold{};
    }
};

}  // namespace Engine::detail

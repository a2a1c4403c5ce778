// The tween engine's clock and store. Every tween advances in Advance, on scaled or
// unscaled time as it was created; the framework ticker calls Advance once per frame after
// its tick, so "manually updated" tweens and all others share one path. Inside an
// application frame only the first Advance counts: a second clock (another ticker) is
// refused and logged, so tweens never run at a multiple of their speed. Kill by target,
// kill all, and lifetime links to engine objects live here.
// Steady state allocates nothing: records sit in fixed blocks that are reused, the active
// list is compacted in place, and callbacks are only invoked. When the application that
// was running at a tween's creation shuts down, every tween is killed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenData.h"

namespace Engine {

class Object;
class Application;

class TweenManager {
public:
    static TweenManager& Instance();

    // Advances every live tween by this frame's deltas; false (and a warning) when this
    // application frame already had its advance. Outside a frame every call advances.
    bool Advance(float scaledDelta, float unscaledDelta);
    int AdvanceCount() const { return advances_; }
    // Advances refused because their frame had already advanced.
    int RefusedCount() const { return refused_; }

    // Tweens created and not yet ended (sequence children are counted in their sequence).
    size_t ActiveCount() const;
    // Kills every tween whose target or id is `key`; returns how many.
    int KillTarget(const Object* target, bool complete = false);
    int KillTarget(const void* key, bool complete = false);
    bool IsTweening(const void* key) const;
    bool IsTweening(const Object* target) const;
    // Kills every tween of the game.
    int KillAll(bool complete = false);
    // Makes room for `count` records up front (benchmarks, loading screens).
    void Reserve(size_t count);

    // Creation (the Tweens:: helpers build on these).
    Tween Create(detail::TweenKind kind, float duration);
    detail::TweenData* Find(uint32_t index, uint32_t gen);
    detail::TweenData* Get(const Tween& t) { return Find(t.index_, t.gen_); }
    void Kill(detail::TweenData& d, bool complete);
    void Adopt(detail::TweenData& parent, uint32_t childIndex);

private:
    static constexpr uint32_t BlockBits = 8;
    static constexpr uint32_t BlockSize = 1u << BlockBits;

    detail::TweenData& At(uint32_t i) { return blocks_[i >> BlockBits][i & (BlockSize - 1)]; }
    const detail::TweenData& At(uint32_t i) const {
        return blocks_[i >> BlockBits][i & (BlockSize - 1)];
    }
    uint32_t Allocate();
    void AddBlock();
    void BindToApplication();
    void Release(uint32_t index);
    void Step(detail::TweenData& d, float dt);
    void Start(detail::TweenData& d);
    static bool Reversed(const detail::TweenData& d) {
        return d.loopType == LoopType::Yoyo && (d.completedLoops & 1) != 0;
    }
    void ApplyPass(detail::TweenData& d, float local);
    void ApplyValue(detail::TweenData& d, float local, bool reversed);
    void ApplySequence(detail::TweenData& d, float timeline);
    void Finish(detail::TweenData& d);
    void Compact();
    bool MatchesKey(const detail::TweenData& d, const void* key) const;

    std::vector<std::unique_ptr<detail::TweenData[]>> blocks_;
    std::vector<std::unique_ptr<detail::TweenCold[]>> coldBlocks_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;
    int advances_ = 0;
    int refused_ = 0;
    uint64_t advancedFrame_ = 0;  // Application::FrameSerial of the last advance
    uint64_t warnedFrame_ = 0;    // the frame of the last refusal warning
    int advancing_ = 0;
    bool dirty_ = false;
    Application* boundApp_ = nullptr;  // the run whose shutdown kills every tween  // some record
                                       // died or joined a sequence since the last Compact
};

}  // namespace Engine

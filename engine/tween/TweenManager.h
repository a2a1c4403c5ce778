// The tween engine's clock entry point. Every tween advances here, on scaled or unscaled
// time as it was created; the framework ticker calls Advance once per frame after its tick.
#pragma once

namespace Engine {

class TweenManager {
public:
    static TweenManager& Instance();
    // Advances every live tween by this frame's deltas.
    void Advance(float scaledDelta, float unscaledDelta);
    int AdvanceCount() const { return advances_; }

private:
    int advances_ = 0;
};

}  // namespace Engine

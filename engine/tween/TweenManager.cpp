#include "engine/tween/TweenManager.h"

namespace Engine {

TweenManager& TweenManager::Instance() {
    static TweenManager m;
    return m;
}

void TweenManager::Advance(float, float) { ++advances_; }

}  // namespace Engine

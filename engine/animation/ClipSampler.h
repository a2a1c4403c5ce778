// Posing scene objects straight from a clip, without an animator: the clip's bone curves
// are matched to objects below `root` by slash path or by name, and float curves go to the
// AnimatedPropertyReceiver components of their object. Used for UI poses (a frame of a
// blood splat) and by the animation baker.
#pragma once

#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AnimationClipAsset;
class SceneObject;

// Poses `root`'s descendants at `time` seconds (wrapped or clamped like the clip).
void SampleClip(const AnimationClip& clip, float time, SceneObject& root);
// Sets an animated float on `o`: an AnimatedPropertyReceiver component that takes the
// property, else the transform's own "localPosition.x|y|z", "localScale.x|y|z" and
// "localEulerAngles.x|y|z". False when nothing took it.
bool ApplyFloatProperty(SceneObject& o, std::string_view property, float value);

// The pose-from-clip component: `Sample(frame)` at frame / frameRate, `SampleRate(rate)`
// at rate x length; it poses frame 0 when first enabled and does nothing without a clip.
// The authored "clip" (an AnimationClipAsset) is used while code has set no `clip`.
class SampleAnim : public Component {
public:
    const AnimationClip* clip = nullptr;

    void Sample(int frame);
    void SampleRate(float rate);
    void Fields(FieldVisitor& f) override;

protected:
    void Start() override;

private:
    const AnimationClip* Current();
    AnimationClipAsset* clipAsset_ = nullptr;
};

}  // namespace Engine

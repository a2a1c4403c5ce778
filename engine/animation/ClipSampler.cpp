#include "engine/animation/ClipSampler.h"

#include "engine/animation/AnimationEvents.h"
#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

SceneObject* FindByName(SceneObject& o, std::string_view name) {
    for (const auto& ch : o.Children()) {
        if (ch->Name() == name) return ch.get();
        if (SceneObject* f = FindByName(*ch, name)) return f;
    }
    return nullptr;
}

SceneObject* Resolve(SceneObject& root, std::string_view path) {
    if (path.empty()) return &root;
    if (SceneObject* f = root.Find(path)) return f;
    return FindByName(root, path);
}

}  // namespace

void SampleClip(const AnimationClip& clip, float time, SceneObject& root) {
    const float t = clip.WrapTime(time);
    for (const auto& c : clip.curves) {
        SceneObject* o = Resolve(root, c.bone);
        if (!o) continue;
        BoneTransform bt{o->LocalPosition(), o->LocalRotation(), o->LocalScale()};
        clip.SampleCurve(c, t, bt);
        o->SetLocalPosition(bt.position);
        o->SetLocalRotation(bt.rotation);
        o->SetLocalScale(bt.scale);
    }
    for (const auto& fc : clip.floatCurves) {
        SceneObject* o = Resolve(root, fc.path);
        if (!o) continue;
        const float v = clip.SampleFloat(fc, t);
        for (const auto& comp : o->Components())
            if (auto* r = dynamic_cast<AnimatedPropertyReceiver*>(comp.get()))
                if (r->SetAnimatedFloat(fc.property, v)) break;
    }
}

void SampleAnim::Sample(int frame) {
    if (!clip) return;
    const float rate = clip->frameRate > 0.f ? clip->frameRate : 30.f;
    SampleClip(*clip, static_cast<float>(frame) / rate, Owner());
}

void SampleAnim::SampleRate(float rate) {
    if (clip) SampleClip(*clip, clip->length * rate, Owner());
}

void SampleAnim::Start() {
    Sample(0);
}

}  // namespace Engine

/*
 * Writes the values of a clip at one moment directly onto scene objects. SampleClip wraps the time
 * once, then applies the bone curves and after them the float curves, finding the object of each
 * below the root and skipping a curve that has none. SampleAnim converts a frame number or a
 * fraction of the length to seconds and samples with its owner as the root.
 */
#include "engine/animation/ClipSampler.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

// Depth first: a child's whole subtree is searched before its next sibling, so among objects with
// equal names the first in that order wins.
SceneObject* FindByName(SceneObject& o, std::string_view name) {
    for (const auto& ch : o.Children()) {
        if (ch->Name() == name) return ch.get();
        if (SceneObject* f = FindByName(*ch, name)) return f;
    }
    return nullptr;
}

// An empty path means the root itself. The name fallback compares the whole string with single
// object names, which serves curves that carry a bare bone name.
SceneObject* Resolve(SceneObject& root, std::string_view path) {
    if (path.empty()) return &root;
    if (SceneObject* f = root.Find(path)) return f;
    return FindByName(root, path);
}

int AxisOf(std::string_view rest) {
    if (rest == "x") return 0;
    if (rest == "y") return 1;
    if (rest == "z") return 2;
    return -1;
}

}  // namespace

bool ApplyFloatProperty(SceneObject& o, std::string_view property, float value) {
    // Components are asked before the transform, and the first to accept ends the search, so a
    // receiver can also claim a name like "localScale.x".
    for (const auto& comp : o.Components()) {
        if (comp->IsDestroyed()) continue;
        if (auto* r = dynamic_cast<AnimatedPropertyReceiver*>(comp.get()))
            if (r->SetAnimatedFloat(property, value)) return true;
    }
    // Splitting at the last dot turns "localPosition.y" into "localPosition" and axis 1.
    const size_t dot = property.rfind('.');
    if (dot == std::string_view::npos) return false;
    const int axis = AxisOf(property.substr(dot + 1));
    const std::string_view what = property.substr(0, dot);
    if (axis < 0) return false;
    if (what == "localPosition") {
        // Reading the vector back first lets separate x, y and z curves each leave the other two
        // axes alone.
        Vector3 p = o.LocalPosition();
        p[axis] = value;
        o.SetLocalPosition(p);
    } else if (what == "localScale") {
        Vector3 s = o.LocalScale();
        s[axis] = value;
        o.SetLocalScale(s);
    } else if (what == "localEulerAngles") {
        Vector3 e = o.LocalEulerAngles();
        e[axis] = value;
        o.SetLocalEulerAngles(e);
    } else {
        return false;
    }
    return true;
}

void SampleClip(const AnimationClip& clip, float time, SceneObject& root) {
    const float t = clip.WrapTime(time);
    for (const auto& c : clip.curves) {
        SceneObject* o = Resolve(root, c.bone);
        if (!o) continue;
        // The current transform is the starting value, so a component that SampleCurve does not
        // write goes back as it was.
        BoneTransform bt{o->LocalPosition(), o->LocalRotation(), o->LocalScale()};
        clip.SampleCurve(c, t, bt);
        o->SetLocalPosition(bt.position);
        o->SetLocalRotation(bt.rotation);
        o->SetLocalScale(bt.scale);
    }
    for (const auto& fc : clip.floatCurves) {
        SceneObject* o = Resolve(root, fc.path);
        if (!o) continue;
        ApplyFloatProperty(*o, fc.property, clip.SampleFloat(fc, t));
    }
}

const AnimationClip* SampleAnim::Current() {
    // The asset's clip is stored on first use, so later calls no longer consult the asset.
    if (!clip && clipAsset_) clip = &clipAsset_->Clip();
    return clip;
}

void SampleAnim::Sample(int frame) {
    const AnimationClip* c = Current();
    if (!c) return;
    // The fallback also prevents a division by zero: without a usable rate, frame 15 is sampled at
    // 0.5 seconds.
    const float rate = c->frameRate > 0.f ? c->frameRate : 30.f;
    SampleClip(*c, static_cast<float>(frame) / rate, Owner());
}

void SampleAnim::SampleRate(float rate) {
    if (const AnimationClip* c = Current()) SampleClip(*c, c->length * rate, Owner());
}

void SampleAnim::Fields(FieldVisitor& f) {
    f("clip", clipAsset_);
}

void SampleAnim::Start() {
    Sample(0);
}

}  // namespace Engine

/*
 * Plays controller states on a skeleton and turns them into a local pose. Setup has to come first,
 * as it sizes the per-layer data that everything else indexes; Update does nothing before it. Play
 * and CrossFade only change a layer's bookkeeping, and the next Update delivers enter callbacks,
 * advances times, fires events and evaluates the pose. Enter and event callbacks may switch states
 * or disable the animator, so the code checks again after them, using a serial per layer to spot a
 * switch. Matrices are built from the pose on request, behind a dirty flag.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace Engine {
namespace {
// Animators in the order they were enabled. While UpdateAll walks the list, a disabled one
// leaves a hole instead, so the walk's indices stay valid.
struct EnabledAnimators {
    std::vector<Animator*> list;
    // A depth rather than a flag, so a nested UpdateAll does not compact the list under the outer
    // walk.
    int walking = 0;
    bool holes = false;
};
EnabledAnimators& Running() {
    static EnabledAnimators e;
    return e;
}

// More passes than this over a looping clip in one frame are skipped (their events too):
// a stalled frame must not fire hundreds of footsteps.
constexpr int MaxPassesPerUpdate = 8;
}  // namespace

// One slot per bone: weighted sums of position, scale and quaternion, with coverage holding the
// total weight they are divided by in Evaluate.
void Animator::Accum::Resize(size_t n) {
    position.assign(n, Vector3(0.f));
    scale.assign(n, Vector3(0.f));
    rotation.assign(n, Vector4(0.f));
    coverage.assign(n, 0.f);
}

void Animator::Accum::Clear() {
    std::fill(position.begin(), position.end(), Vector3(0.f));
    std::fill(scale.begin(), scale.end(), Vector3(0.f));
    std::fill(rotation.begin(), rotation.end(), Vector4(0.f));
    std::fill(coverage.begin(), coverage.end(), 0.f);
}

// A second call drops all playback, fades and queued enters, but keeps the bound bone objects.
// Those are indexed by bone, so BindBones has to follow when the skeleton changes.
void Animator::Setup(const AnimatorController& controller, const Skeleton& skeleton) {
    controller_ = &controller;
    skeleton_ = &skeleton;
    skeleton.BindPose(bind_);
    pose_ = bind_;
    const size_t n = skeleton.Count();
    layers_.assign(static_cast<size_t>(controller.LayerCount()), LayerState{});
    bindings_.assign(layers_.size(), {});
    properties_.assign(layers_.size(), {});
    for (int li = 0; li < controller.LayerCount(); ++li) {
        const auto& layer = controller.GetLayer(li);
        LayerState& l = layers_[static_cast<size_t>(li)];
        // The base layer ignores its default weight and starts at full strength.
        l.weight = li == 0 ? 1.f : layer.defaultWeight;
        // Starting values for a fade that is interrupted before the first evaluation: the frozen
        // source is then the bind pose with zero coverage, which adds nothing.
        l.result = bind_;
        l.frozen = bind_;
        l.frozenCoverage.assign(n, 0.f);
        l.acc.Resize(n);
        auto& perState = bindings_[static_cast<size_t>(li)];
        for (const auto& st : layer.states) {
            // Runs parallel to the clip's curves. A bone the skeleton lacks keeps its negative
            // index, and Accumulate skips that curve.
            std::vector<int> bones;
            if (st.clip)
                for (const auto& c : st.clip->curves) bones.push_back(skeleton.Find(c.bone));
            perState.push_back(std::move(bones));
            properties_[static_cast<size_t>(li)].emplace_back(st.clip ? st.clip->floatCurves.size()
                                                                      : 0u);
        }
        if (!layer.states.empty()) {
            l.current = layer.defaultState;
            l.fresh = true;
            ++l.serial;
        }
    }
    // Default states are entered like any other, but their behaviours hear of it in the first
    // Update, not during Setup.
    pending_.clear();
    pending_.reserve(16);
    delivering_.reserve(16);
    for (int li = 0; li < LayerCount(); ++li)
        if (layers_[static_cast<size_t>(li)].current >= 0)
            pending_.push_back({li, layers_[static_cast<size_t>(li)].current,
                                layers_[static_cast<size_t>(li)].serial});
    matricesDirty_ = true;
}

void Animator::BindBones(SceneObject* root) {
    if (!skeleton_) return;
    SceneObject& r = root ? *root : Owner();
    boneObjects_.assign(skeleton_->Count(), Ref<SceneObject>());
    // Depth-first search by name: bone names are unique within one rig.
    std::vector<SceneObject*> stack{&r};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // The search root itself is never driven, even when it is named like a bone.
        if (o != &r) {
            int b = skeleton_->Find(o->Name());
            if (b >= 0 && !boneObjects_[static_cast<size_t>(b)])
                boneObjects_[static_cast<size_t>(b)] = o;
        }
        // Pushed last to first so they pop in order: with children A, B and C, A and its whole
        // subtree are visited before B. If a name occurs twice, the first one visited keeps the
        // bone.
        for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
}

void Animator::Fields(FieldVisitor& f) {
    f("speed", speed_);
    f("applyRootMotion", applyRootMotion_);
    f("unscaledTime", unscaledTime_);
    f("controller", controllerAsset_);
    f("bones", bonesRoot_);
}

void Animator::Awake() {
    if (!controllerAsset_ || controller_) return;
    SceneObject* root = bonesRoot_ ? bonesRoot_.Get() : &Owner();
    // Owned here because Setup stores only a pointer to the skeleton.
    ownSkeleton_ = std::make_unique<Skeleton>(Skeleton::FromHierarchy(*root));
    Setup(controllerAsset_->Controller(), *ownSkeleton_);
    BindBones(root);
}

void Animator::OnEnable() {
    // Collects the constraints already active on the owner; AddConstraint ignores those it has, so
    // enabling again adds none twice.
    for (auto& c : Owner().Components())
        if (auto* ik = dynamic_cast<TwoBoneIKConstraint*>(c.get()); ik && ik->IsActiveAndEnabled())
            AddConstraint(*ik);
    auto* app = Application::Current();
    if (!app) return;  // nothing runs the frame, so nothing to evaluate in it
    Running().list.push_back(this);
    // One static UpdateAll serves the whole list, so the slot is bound only while it is empty.
    if (!app->IsBound(FrameSystem::Animators))
        app->BindSystem(FrameSystem::Animators, [] { UpdateAll(); });
}

void Animator::OnDisable() {
    EnabledAnimators& e = Running();
    auto it = std::find(e.list.rbegin(), e.list.rend(), this);
    // Not listed when OnEnable found no application.
    if (it == e.list.rend()) return;
    if (e.walking > 0) {
        *it = nullptr;  // UpdateAll compacts once it is done
        e.holes = true;
    } else {
        // A reverse iterator's base() is one past its element, so it is advanced first to erase
        // the right entry.
        e.list.erase(std::next(it).base());
    }
}

void Animator::UpdateAll() {
    EnabledAnimators& e = Running();
    ++e.walking;
    // The count is fixed up front, so animators appended by callbacks wait for the next walk.
    // Entries are read by index because appending can move the list's storage.
    const size_t n = e.list.size();
    for (size_t i = 0; i < n; ++i) {
        if (Animator* a = e.list[i])
            a->Update(a->unscaledTime_ ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
    if (--e.walking == 0 && e.holes) {
        std::erase(e.list, nullptr);
        e.holes = false;
    }
}

bool Animator::Alive() const {
    return !IsDestroyed() && IsActiveAndEnabled();
}

// Callers must test both results: an explicit layer in range is returned even when it lacks the
// state, with a negative stateIndex. The return is -1 when the layer is out of range or, in a
// search of all layers, when none has the state.
int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex) const {
    stateIndex = -1;
    if (!controller_) return -1;
    if (layer >= 0) {
        if (layer >= LayerCount()) return -1;
        stateIndex = controller_->FindState(layer, state);
        return layer;
    }
    for (int li = 0; li < LayerCount(); ++li) {
        stateIndex = controller_->FindState(li, state);
        if (stateIndex >= 0) return li;
    }
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    CrossFade(state, 0.f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
    int s = -1;
    int li = ResolveLayer(state, layer, s);
    if (li < 0 || s < 0) {
        Log::Warning(
            "Animator: no state '" + std::string(state) + "' on layer " + std::to_string(layer),
            IsDestroyed() ? std::string_view{} : std::string_view(Owner().Name()));
        return;
    }
    LayerState& l = layers_[static_cast<size_t>(li)];
    // A looping state asked for again keeps its cycle going; a one-shot asked for again is
    // a new performance of it (an attack, a box closing), so it starts over and its events
    // fire again, whether it had ended, held its last frame or was still under way.
    const auto* clip = controller_->GetLayer(li).states[static_cast<size_t>(s)].clip;
    const bool oneShot = clip && !clip->loop;
    // A looping or clipless state that is still fading in ignores another CrossFade, but Play,
    // with its zero seconds, goes through: it ends the fade and restarts the state at 0.
    if (normalizedTime < 0.f && l.current == s && !oneShot && (!l.fading || seconds > 0.f)) return;
    Switch(li, s, std::max(normalizedTime, 0.f), seconds);
}

// Sets up the fade source first, since that reads the current state's fields, and only then
// overwrites them with the new state.
void Animator::Switch(int layer, int state, float normalizedTime, float fade) {
    LayerState& l = layers_[static_cast<size_t>(layer)];
    if (fade > 0.f && l.current >= 0) {
        if (l.fading || l.current == state) {
            // Interrupted mid-fade, or a one-shot starting over: the blend as it stands
            // becomes the source (a frozen pose fires no events, so the abandoned pass of a
            // restarted one-shot stays silent).
            l.frozen = l.result;
            l.frozenCoverage = l.acc.coverage;
            l.fromFrozen = true;
            l.previous = -1;
        } else {
            // A settled state goes on playing as the fade source, with its own time and marker
            // position, so it still moves and fires events while it fades out.
            l.previous = l.current;
            l.previousTime = l.time;
            l.previousLastNorm = l.lastNorm;
            l.fromFrozen = false;
        }
        l.fading = true;
        l.fadeDuration = fade;
        l.fadeElapsed = 0.f;
    } else {
        l.fading = false;
        l.previous = -1;
        l.fromFrozen = false;
    }
    const auto& st = controller_->GetLayer(layer).states[static_cast<size_t>(state)];
    const float len = st.clip ? st.clip->length : 0.f;
    l.current = state;
    // The start is given in clip lengths: 0.5 of a 2 second clip starts at 1 second. Without a
    // clip the time stays 0.
    l.time = normalizedTime * len;
    l.lastNorm = normalizedTime;
    l.fresh = true;
    // The new serial outdates this layer's earlier queued enters and stops a FireEvents loop that
    // is still running on it.
    ++l.serial;
    pending_.push_back({layer, state, l.serial});
}

float Animator::LayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.f;
}

// The base layer can be lowered too; the bind pose then shows through, as Evaluate starts from it.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < LayerCount())
        layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerState& l = layers_[static_cast<size_t>(layer)];
    if (l.current < 0) return {};
    return controller_->GetLayer(layer).states[static_cast<size_t>(l.current)].name;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[static_cast<size_t>(layer)].fading;
}

float Animator::CurrentStateWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0.f;
    const LayerState& l = layers_[static_cast<size_t>(layer)];
    if (l.current < 0) return 0.f;
    if (!l.fading) return 1.f;
    // The duration is above 0 here, because Switch starts a fade only for a positive one. 0.1 s
    // into a 0.4 s fade gives 0.25.
    return std::clamp(l.fadeElapsed / l.fadeDuration, 0.f, 1.f);
}

// Neither wrapped nor clamped: a one-shot of 2 seconds that has been current for 3 reports 1.5,
// although it holds its last frame.
float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0.f;
    const LayerState& l = layers_[static_cast<size_t>(layer)];
    if (l.current < 0) return 0.f;
    const auto* clip = controller_->GetLayer(layer).states[static_cast<size_t>(l.current)].clip;
    return clip && clip->length > 0.f ? l.time / clip->length : 0.f;
}

void Animator::DeliverEnters() {
    if (pending_.empty()) return;
    // Swapped out first, so a switch made by a callback is queued for the next Update instead of
    // growing the list being walked.
    delivering_.swap(pending_);
    for (const PendingEnter& p : delivering_) {
        const LayerState& l = layers_[static_cast<size_t>(p.layer)];
        if (l.serial != p.serial) continue;  // replaced before it was ever evaluated
        const auto& st = controller_->GetLayer(p.layer).states[static_cast<size_t>(p.state)];
        AnimatorStateInfo info{st.name, p.layer, st.clip ? st.clip->length : 0.f,
                               st.clip && st.clip->loop};
        for (AnimatorStateBehaviour* b : st.behaviours) {
            b->OnStateEnter(*this, info);
            if (!Alive()) break;
        }
        // When a behaviour turns the animator off, the enters still left are dropped by the clear
        // below.
        if (!Alive()) break;
    }
    delivering_.clear();
}

void Animator::Dispatch(const AnimationEvent& e) {
    bool handled = false;
    // Receivers may add components; walk by index and re-read the size each time.
    const auto& comps = Owner().Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) {
            // The call stands left of the ||, so a receiver gets the event even when an earlier
            // one has handled it.
            handled = r->ReceiveAnimationEvent(e) || handled;
            if (!Alive()) return;
        }
    }
    // A looping clip crosses its markers again and again, so a missing name is logged only the
    // first time.
    if (!handled &&
        std::find(unhandled_.begin(), unhandled_.end(), e.functionName) == unhandled_.end()) {
        unhandled_.push_back(e.functionName);
        Log::Warning("Animator: no receiver for animation event '" + e.functionName + "'",
                     Owner().Name());
    }
}

bool Animator::FireEvents(int layer, int state, float& lastNorm, float time, bool& fresh) {
    const auto* clip = controller_->GetLayer(layer).states[static_cast<size_t>(state)].clip;
    if (!clip || clip->length <= 0.f) {
        fresh = false;
        return true;
    }
    float n = time / clip->length;
    // A one-shot stops at 1, so a marker at its very end fires once and later frames find no new
    // range.
    if (!clip->loop) n = std::min(n, 1.f);
    const float lo = lastNorm;
    // The first evaluation after a switch includes its start, so a marker at exactly 0 fires;
    // later ranges exclude it, as the frame before already covered it.
    const bool inclusive = fresh;
    fresh = false;
    // Both references point into the layer state, which a callback's Play rewrites. Storing before
    // any dispatch keeps the new state's values from being overwritten.
    lastNorm = n;
    const auto& events = clip->Events();
    // Time that stood still or ran backwards fires nothing. lastNorm has moved back by then, so
    // playing forward crosses the same markers again.
    if (events.empty() || n < lo || (n == lo && !inclusive)) return true;
    int k0 = std::max(0, static_cast<int>(std::floor(lo)));
    int k1 = clip->loop ? static_cast<int>(std::floor(n)) : 0;
    // Passes count from 0. Going from 0.9 to 2.2 covers passes 0 to 2, and a marker at 0.5 is
    // tried at 0.5, 1.5 and 2.5, of which only 1.5 fires. Going from 0.5 to 20.5, the limit raises
    // the first pass from 0 to 13, leaving 13 to 20.
    k0 = std::max(k0, k1 - MaxPassesPerUpdate + 1);
    const unsigned serial = layers_[static_cast<size_t>(layer)].serial;
    for (int k = k0; k <= k1; ++k) {
        for (const AnimationEvent& e : events) {
            float t = static_cast<float>(k) + e.normalizedTime;
            if ((inclusive ? t >= lo : t > lo) && t <= n) {
                Dispatch(e);
                // After a switch the remaining markers belong to a state that has been left, so
                // they are not fired.
                if (!Alive() || layers_[static_cast<size_t>(layer)].serial != serial) return false;
            }
        }
    }
    return true;
}

void Animator::Accumulate(LayerState& l, int state, float time, float w) {
    if (w <= 0.f) return;
    // The index is worked out from the address, so `l` must be an element of layers_.
    const size_t li = static_cast<size_t>(&l - layers_.data());
    const auto* clip =
        controller_->GetLayer(static_cast<int>(li)).states[static_cast<size_t>(state)].clip;
    if (!clip) return;
    const float t = clip->WrapTime(time);
    const std::vector<int>& bones = bindings_[li][static_cast<size_t>(state)];
    for (size_t ci = 0; ci < clip->curves.size() && ci < bones.size(); ++ci) {
        const int b = bones[ci];
        if (b < 0) continue;
        const auto bi = static_cast<size_t>(b);
        // Sampling starts from the bind transform, so whatever the curve leaves alone keeps its
        // bind value.
        BoneTransform bt = bind_[bi];
        clip->SampleCurve(clip->curves[ci], t, bt);
        l.acc.position[bi] += w * bt.position;
        l.acc.scale[bi] += w * bt.scale;
        Vector4 q(bt.rotation.x, bt.rotation.y, bt.rotation.z, bt.rotation.w);
        // q and -q are the same rotation, but with opposite signs they would cancel in the sum, so
        // each is turned to the side of what is already there.
        if (glm::dot(l.acc.rotation[bi], q) < 0.f) q = -q;
        l.acc.rotation[bi] += w * q;
        // In a fade, a bone that both clips animate gets 0.25 + 0.75 = 1; one that only the
        // incoming clip animates stays at 0.25.
        l.acc.coverage[bi] += w;
    }
}

void Animator::AccumulateFrozen(LayerState& l, float w) {
    if (w <= 0.f) return;
    for (size_t b = 0; b < l.frozen.size(); ++b) {
        // The frozen pose was already divided by its coverage, so that is applied again here: a
        // bone covered by 0.5 in a source weighted 0.4 counts 0.2.
        const float c = std::min(l.frozenCoverage[b], 1.f) * w;
        if (c <= 0.f) continue;
        const BoneTransform& bt = l.frozen[b];
        l.acc.position[b] += c * bt.position;
        l.acc.scale[b] += c * bt.scale;
        Vector4 q(bt.rotation.x, bt.rotation.y, bt.rotation.z, bt.rotation.w);
        if (glm::dot(l.acc.rotation[b], q) < 0.f) q = -q;
        l.acc.rotation[b] += c * q;
        l.acc.coverage[b] += c;
    }
}

void Animator::Update(float dt) {
    if (!controller_ || !skeleton_ || !Alive()) return;
    DeliverEnters();
    if (!Alive()) return;
    const float adt = dt * speed_;
    for (int li = 0; li < LayerCount(); ++li) {
        LayerState& l = layers_[static_cast<size_t>(li)];
        if (l.current < 0) continue;
        const auto& states = controller_->GetLayer(li).states;
        l.time += adt * states[static_cast<size_t>(l.current)].speed;
        if (!FireEvents(li, l.current, l.lastNorm, l.time, l.fresh)) {
            if (!Alive()) return;
            // The callback switched this layer. The new state and its fade do not advance this
            // frame, and Evaluate shows it at its start.
            continue;
        }
        if (!l.fading) continue;
        if (!l.fromFrozen && l.previous >= 0) {
            l.previousTime += adt * states[static_cast<size_t>(l.previous)].speed;
            // The outgoing state's range starts just after its last time, so a marker exactly
            // where the fade began does not fire. Its events come after those of the incoming
            // state.
            bool notFresh = false;
            if (!FireEvents(li, l.previous, l.previousLastNorm, l.previousTime, notFresh)) {
                if (!Alive()) return;
                continue;
            }
        }
        // Fades follow the animator's speed but not the state's: at speed 2, a 0.4 s fade takes
        // 0.2 s. The absolute value lets a fade finish when playing backwards; speed 0 holds it.
        l.fadeElapsed += std::fabs(adt);
        if (l.fadeElapsed >= l.fadeDuration) {
            l.fading = false;
            l.previous = -1;
            l.fromFrozen = false;
        }
    }
    Evaluate();
}

// Blends each layer on its own first, then lays it over the pose left by the layers below,
// starting from the bind pose.
void Animator::Evaluate() {
    std::copy(bind_.begin(), bind_.end(), pose_.begin());
    for (size_t li = 0; li < layers_.size(); ++li) {
        LayerState& l = layers_[li];
        l.acc.Clear();
        if (l.current < 0) continue;
        const float f = l.fading ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.f, 1.f) : 1.f;
        Accumulate(l, l.current, l.time, f);
        if (l.fading) {
            if (l.fromFrozen)
                AccumulateFrozen(l, 1.f - f);
            else if (l.previous >= 0)
                Accumulate(l, l.previous, l.previousTime, 1.f - f);
        }
        for (size_t b = 0; b < pose_.size(); ++b) {
            const float c = l.acc.coverage[b];
            // No clip of this layer moves the bone, so the lower layers' pose stands; the bind
            // value is kept only for freezing.
            if (c <= 0.f) {
                l.result[b] = bind_[b];
                continue;
            }
            BoneTransform v;
            // Dividing by coverage gives the bone's full value even when only part of the fade
            // animates it; the missing part returns as a lower blend strength below.
            v.position = l.acc.position[b] / c;
            v.scale = l.acc.scale[b] / c;
            Vector4 q = glm::normalize(l.acc.rotation[b]);
            // The quaternion constructor takes w first, while the sum stores it last.
            v.rotation = Quaternion(q.w, q.x, q.y, q.z);
            l.result[b] = v;
            // A layer weight of 0.5 and a coverage of 0.25 move the bone 0.125 of the way from the
            // lower layers' pose.
            const float eff = l.weight * std::min(c, 1.f);
            if (eff >= 1.f) {
                pose_[b] = v;
            } else if (eff > 0.f) {
                pose_[b].position = glm::mix(pose_[b].position, v.position, eff);
                pose_[b].scale = glm::mix(pose_[b].scale, v.scale, eff);
                pose_[b].rotation = Engine::Lerp(pose_[b].rotation, v.rotation, eff);
            }
        }
    }
    // Constraints get the finished blend, in the order they were added, before the bone objects
    // are written.
    for (TwoBoneIKConstraint* c : constraints_) c->Apply(*this, pose_);
    matricesDirty_ = true;
    WriteBones();
    ApplyProperties();
}

// Layers are applied in order, so when two drive the same property the higher index wins, whatever
// the layer weights or fades.
void Animator::ApplyProperties() {
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& l = layers_[li];
        if (l.current < 0) continue;
        const auto* clip =
            controller_->GetLayer(static_cast<int>(li)).states[static_cast<size_t>(l.current)].clip;
        if (!clip || clip->floatCurves.empty()) continue;
        auto& refs = properties_[li][static_cast<size_t>(l.current)];
        const float t = clip->WrapTime(l.time);
        for (size_t i = 0; i < clip->floatCurves.size() && i < refs.size(); ++i) {
            const FloatCurve& fc = clip->floatCurves[i];
            // An empty path means the owner. A reference that is still empty is looked up again at
            // the next evaluation, so an object created later is picked up.
            if (!refs[i]) refs[i] = fc.path.empty() ? &Owner() : Owner().Find(fc.path);
            if (SceneObject* o = refs[i].Get())
                ApplyFloatProperty(*o, fc.property, clip->SampleFloat(fc, t));
        }
    }
}

// Unbound bones are skipped; before BindBones the list is empty and nothing is written.
void Animator::WriteBones() {
    for (size_t b = 0; b < boneObjects_.size() && b < pose_.size(); ++b) {
        SceneObject* o = boneObjects_[b].Get();
        if (!o) continue;
        o->SetLocalPosition(pose_[b].position);
        o->SetLocalRotation(pose_[b].rotation);
        o->SetLocalScale(pose_[b].scale);
    }
}

// Rebuilds the model and skin matrices together, at most once per evaluated pose. The returned
// reference is to a member, so its contents change with a later rebuild.
const std::vector<Matrix4>& Animator::ModelMatrices() {
    if (skeleton_ && matricesDirty_) {
        skeleton_->ModelMatrices(pose_, model_);
        const auto& inv = skeleton_->InverseBind();
        skin_.resize(model_.size());
        // The inverse bind is applied first: it takes a vertex from the bind pose into the bone's
        // space, and the model matrix then places it with the bone.
        for (size_t i = 0; i < model_.size(); ++i) skin_[i] = model_[i] * inv[i];
        matricesDirty_ = false;
    }
    return model_;
}

const std::vector<Matrix4>& Animator::SkinMatrices() {
    // Called for its side effect, as it refreshes skin_ as well.
    ModelMatrices();
    return skin_;
}

// Kept as a bare pointer and used in every Evaluate, so a constraint has to be removed before it
// is destroyed.
void Animator::AddConstraint(TwoBoneIKConstraint& c) {
    if (std::find(constraints_.begin(), constraints_.end(), &c) == constraints_.end())
        constraints_.push_back(&c);
}

void Animator::RemoveConstraint(TwoBoneIKConstraint& c) {
    constraints_.erase(std::remove(constraints_.begin(), constraints_.end(), &c),
                       constraints_.end());
}

}  // namespace Engine

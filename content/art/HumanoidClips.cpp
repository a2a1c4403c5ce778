/*
 * Builds the humanoid's animation clips in code and arranges them in a layered controller. An
 * Author writes keys into a clip at fractions of its length; the clip functions use it to pose
 * bones, and many add named events. BuildAll gathers the results into one static vector, which
 * FindHumanoidClip searches and the controller's states draw on. The angles share a convention:
 * about x, a negative turn swings a hanging limb forward and a positive one bends the torso
 * forward.
 */
#include "content/art/HumanoidClips.h"

#include <initializer_list>
#include <utility>

#include "content/art/HumanoidRig.h"

namespace Cragwatch::Art {

using Engine::AnimationClip;
using Engine::Vector3;
namespace B = Bones;

namespace {

using Keys = std::initializer_list<std::pair<float, Vector3>>;

// Keys at normalised times: rotations as Euler degrees, positions as offsets from the bind
// position (so clips stay valid if the rig's proportions change).
struct Author {
    // Held by reference: the clip must outlive the Author and have its length set before keys are
    // added.
    AnimationClip& c;
    void Rot(const char* bone, Keys keys) {
        // A key at 0.25 in a clip 0.6 long lands at 0.15.
        for (auto& [t, e] : keys) c.AddRotation(bone, t * c.length, Engine::Euler(e));
    }
    void Offset(const char* bone, Keys keys) {
        const auto& sk = HumanoidSkeleton();
        // The name must be a bone of the rig, as the index is used directly. The hips rest at
        // height 1, so an offset of -0.45 keys them at 0.55.
        Vector3 bind = sk[static_cast<size_t>(sk.Find(bone))].bind.position;
        for (auto& [t, p] : keys) c.AddPosition(bone, t * c.length, bind + p);
    }
    // The same keys mirrored for the other side half a cycle later (gaits).
    void RotPair(const char* left, const char* right,
                 std::initializer_list<std::pair<float, float>> xKeys) {
        for (auto& [t, x] : xKeys) {
            c.AddRotation(left, t * c.length, Engine::Euler(x, 0.f, 0.f));
            // Left keys at 0, 0.5 and 1 become right keys at 0.5, 1 and 0.5. The left keys at 0
            // and 1 meet there, so they must carry the same angle.
            float tr = t + 0.5f;
            if (tr > 1.f) tr -= 1.f;
            c.AddRotation(right, tr * c.length, Engine::Euler(x, 0.f, 0.f));
        }
        // Close the mirrored loop at both ends.
        auto& rk = c.Curve(right).rotation;
        // The shift can leave the right side without a key at 0. A bone that already has one skips
        // this step, so it should have no older keys when RotPair is called.
        if (!rk.empty() && rk.front().time > 0.f) {
            // Copied by value, because the keys added below go into the curve that rk refers to.
            Engine::Quaternion first = rk.front().value;
            Engine::Quaternion last = rk.back().value;
            // The gap runs from the last key across the loop point to the first, and u is the loop
            // point's place in it. With keys at 0.5 and 1, u is 0 and the edge equals the last
            // key; with 0.1 and 0.9 it would be 0.5, halfway between both.
            float span = c.length - rk.back().time + rk.front().time;
            float u = span > 0.f ? (c.length - rk.back().time) / span : 0.f;
            Engine::Quaternion edge = Engine::Lerp(last, first, u);
            c.AddRotation(right, 0.f, edge);
            c.AddRotation(right, c.length, edge);
        }
    }
};

AnimationClip Make(const char* name, float length, bool loop) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.frameRate = 30.f;
    c.interpolation = Engine::Interpolation::Smooth;
    return c;
}

// First and last keys agree on each bone, so the loop closes without a jump.
AnimationClip Idle() {
    AnimationClip c = Make(States::Idle, 2.f, true);
    Author a{c};
    a.Rot(B::Spine, {{0.f, {0, 0, 0}}, {0.5f, {6, 0, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::Head, {{0.f, {0, 0, 0}}, {0.3f, {0, 25, 0}}, {0.7f, {0, -25, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::UpperArmL, {{0.f, {0, 0, -6}}, {0.5f, {10, 0, -10}}, {1.f, {0, 0, -6}}});
    a.Rot(B::UpperArmR, {{0.f, {0, 0, 6}}, {0.5f, {10, 0, 10}}, {1.f, {0, 0, 6}}});
    a.Offset(B::Hips, {{0.f, {0, 0, 0}}, {0.5f, {0, -0.02f, 0}}, {1.f, {0, 0, 0}}});
    return c;
}

// Walk and run differ in these numbers alone. The left leg is foremost at 0 and the right at 0.5,
// so footA and footB belong just after those points, as walk's 0.02 and 0.52 do.
AnimationClip Gait(const char* name, float length, float legSwing, float knee, float armSwing,
                   float lean, float bob, float footA, float footB) {
    AnimationClip c = Make(name, length, true);
    Author a{c};
    a.RotPair(B::UpperLegL, B::UpperLegR, {{0.f, -legSwing}, {0.5f, legSwing}, {1.f, -legSwing}});
    // Shares of the peak angle: walk's 40 gives 8, 40, 12, 4 and 8 degrees.
    a.RotPair(B::LowerLegL, B::LowerLegR,
              {{0.f, knee * 0.2f},
               {0.25f, knee},
               {0.5f, knee * 0.3f},
               {0.75f, knee * 0.1f},
               {1.f, knee * 0.2f}});
    // The right arm is named first and so moves in phase with the left leg. With the names
    // swapped, arm and leg of the same side would swing together.
    a.RotPair(B::UpperArmR, B::UpperArmL, {{0.f, -armSwing}, {0.5f, armSwing}, {1.f, -armSwing}});
    a.Rot(B::LowerArmL, {{0.f, {-armSwing, 0, 0}}, {1.f, {-armSwing, 0, 0}}});
    a.Rot(B::LowerArmR, {{0.f, {-armSwing, 0, 0}}, {1.f, {-armSwing, 0, 0}}});
    a.Rot(B::Spine, {{0.f, {lean, 5, 0}}, {0.5f, {lean, -5, 0}}, {1.f, {lean, 5, 0}}});
    // Two dips per cycle, one for each step.
    a.Offset(B::Hips, {{0.f, {0, 0, 0}},
                       {0.25f, {0, -bob, 0}},
                       {0.5f, {0, 0, 0}},
                       {0.75f, {0, -bob, 0}},
                       {1.f, {0, 0, 0}}});
    // Event times are fractions of the clip and, unlike key times, are not multiplied by the
    // length here.
    c.AddEvent(footA, "OnFoot");
    c.AddEvent(footB, "OnFoot");
    return c;
}

// Crouched inside the box: hips low, thighs forward, knees folded.
void Crouch(Author& a, float t, float depth) {
    // Writes one key per bone at time t, so a moving crouch takes several calls. Depth scales the
    // hip drop and the angles: 0 is upright, and 0.6 puts the hips 0.27 lower, the thighs at -60
    // and the knees at 72.
    a.Offset(B::Hips, {{t, {0, -0.45f * depth, 0}}});
    a.Rot(B::UpperLegL, {{t, {-100 * depth, 0, 0}}});
    a.Rot(B::UpperLegR, {{t, {-100 * depth, 0, 0}}});
    a.Rot(B::LowerLegL, {{t, {120 * depth, 0, 0}}});
    a.Rot(B::LowerLegR, {{t, {120 * depth, 0, 0}}});
    a.Rot(B::Spine, {{t, {35 * depth, 0, 0}}});
    a.Rot(B::UpperArmL, {{t, {-40 * depth, 0, -10 * depth}}});
    a.Rot(B::UpperArmR, {{t, {-40 * depth, 0, 10 * depth}}});
}

// Equal crouches at both ends hold the pose while head and chest move. IdleBox and Hide are both
// made here and differ in name only.
AnimationClip Hide(const char* name) {
    AnimationClip c = Make(name, 2.f, true);
    Author a{c};
    Crouch(a, 0.f, 1.f);
    Crouch(a, 1.f, 1.f);
    a.Rot(B::Head,
          {{0.f, {10, 0, 0}}, {0.25f, {0, 25, 0}}, {0.75f, {0, -25, 0}}, {1.f, {10, 0, 0}}});
    a.Rot(B::Chest, {{0.f, {0, 0, 0}}, {0.5f, {5, 0, 0}}, {1.f, {0, 0, 0}}});
    return c;
}

AnimationClip RunBox() {
    AnimationClip c = Make(States::RunBox, 0.5f, true);
    Author a{c};
    Crouch(a, 0.f, 1.f);
    Crouch(a, 1.f, 1.f);
    // Crouch has already keyed the thighs at both ends. Left in place, its -100 keys would compete
    // with the steps, and RotPair would find a key at 0 on the right thigh and not close its loop.
    c.Curve(B::UpperLegL).rotation.clear();
    c.Curve(B::UpperLegR).rotation.clear();
    a.RotPair(B::UpperLegL, B::UpperLegR, {{0.f, -115.f}, {0.5f, -85.f}, {1.f, -115.f}});
    // Crouch left the hips at -0.45 at both ends; these keys carry them 0.05 higher through the
    // middle of the cycle.
    a.Offset(B::Hips, {{0.25f, {0, -0.4f, 0}}, {0.75f, {0, -0.4f, 0}}});
    c.AddEvent(0.1f, "OnFoot");
    c.AddEvent(0.6f, "OnFoot");
    return c;
}

// Ends in the full crouch that the Hide clips hold, so hips and legs join them without a jump. In
// clip time the events come at 0.09 and 0.57 of 0.6.
AnimationClip OpenBox() {
    AnimationClip c = Make(States::OpenBox, 0.6f, false);
    Author a{c};
    Crouch(a, 0.f, 0.f);
    Crouch(a, 0.5f, 0.6f);
    Crouch(a, 1.f, 1.f);
    c.AddEvent(0.15f, "OnOpenBoxHideStuff");
    c.AddEvent(0.95f, "OnOpenBox");
    return c;
}

// Starts in the full crouch and ends upright. The event sits on the very end, when the body stands
// again.
AnimationClip CloseBox() {
    AnimationClip c = Make(States::CloseBox, 0.5f, false);
    Author a{c};
    Crouch(a, 0.f, 1.f);
    Crouch(a, 0.6f, 0.4f);
    Crouch(a, 1.f, 0.f);
    c.AddEvent(1.f, "OnCloseBoxDone");
    return c;
}

// Keys nothing but the arms, which leaves legs and torso to the layer below.
AnimationClip Carry() {
    AnimationClip c = Make(States::Carry, 1.f, true);
    Author a{c};
    a.Rot(B::UpperArmL, {{0.f, {-80, 0, 0}}, {0.5f, {-74, 0, 0}}, {1.f, {-80, 0, 0}}});
    a.Rot(B::UpperArmR, {{0.f, {-80, 0, 0}}, {0.5f, {-74, 0, 0}}, {1.f, {-80, 0, 0}}});
    a.Rot(B::LowerArmL, {{0.f, {-40, 0, 0}}, {1.f, {-40, 0, 0}}});
    a.Rot(B::LowerArmR, {{0.f, {-40, 0, 0}}, {1.f, {-40, 0, 0}}});
    return c;
}

AnimationClip Flashlight() {
    AnimationClip c = Make(States::Flashlight, 1.5f, true);
    Author a{c};
    a.Rot(B::UpperArmR, {{0.f, {-75, -8, 0}}, {0.5f, {-70, 8, 0}}, {1.f, {-75, -8, 0}}});
    a.Rot(B::LowerArmR, {{0.f, {-15, 0, 0}}, {1.f, {-15, 0, 0}}});
    a.Rot(B::HandR, {{0.f, {10, 0, 0}}, {1.f, {10, 0, 0}}});
    return c;
}

// Catch leans 10 to 20 degrees forward, Drag 40 to 30 backward. Left and right limbs kick half a
// cycle apart.
AnimationClip Struggle(const char* name, float length, float lean) {
    AnimationClip c = Make(name, length, true);
    Author a{c};
    a.Rot(B::Spine, {{0.f, {lean, 0, 0}}, {0.5f, {lean + 10, 0, 0}}, {1.f, {lean, 0, 0}}});
    a.RotPair(B::UpperArmL, B::UpperArmR, {{0.f, -170.f}, {0.5f, -120.f}, {1.f, -170.f}});
    a.RotPair(B::UpperLegL, B::UpperLegR, {{0.f, -35.f}, {0.5f, 20.f}, {1.f, -35.f}});
    a.RotPair(B::LowerLegL, B::LowerLegR, {{0.f, 10.f}, {0.5f, 60.f}, {1.f, 10.f}});
    a.Rot(B::Head, {{0.f, {0, 20, 0}}, {0.5f, {0, -20, 0}}, {1.f, {0, 20, 0}}});
    return c;
}

// The hips sink from height 1 to 0.25 but are not turned, so the body lies down in two parts: the
// spine tips back by 80 degrees and the thighs lift forward.
AnimationClip Death() {
    AnimationClip c = Make(States::Death, 1.2f, false);
    Author a{c};
    a.Offset(B::Hips, {{0.f, {0, 0, 0}}, {0.4f, {0, -0.3f, -0.1f}}, {1.f, {0, -0.75f, -0.4f}}});
    a.Rot(B::Spine, {{0.f, {0, 0, 0}}, {0.4f, {-20, 0, 0}}, {1.f, {-80, 0, 0}}});
    a.Rot(B::Head, {{0.f, {0, 0, 0}}, {1.f, {-25, 30, 0}}});
    a.Rot(B::UpperArmL, {{0.f, {0, 0, 0}}, {1.f, {0, 0, -70}}});
    a.Rot(B::UpperArmR, {{0.f, {0, 0, 0}}, {1.f, {0, 0, 70}}});
    a.Rot(B::UpperLegL, {{0.f, {0, 0, 0}}, {0.4f, {-40, 0, 0}}, {1.f, {-80, 0, 0}}});
    a.Rot(B::UpperLegR, {{0.f, {0, 0, 0}}, {0.4f, {-30, 0, 0}}, {1.f, {-70, 0, 0}}});
    a.Rot(B::LowerLegL, {{0.f, {0, 0, 0}}, {0.4f, {70, 0, 0}}, {1.f, {10, 0, 0}}});
    a.Rot(B::LowerLegR, {{0.f, {0, 0, 0}}, {0.4f, {60, 0, 0}}, {1.f, {20, 0, 0}}});
    return c;
}

// An arm hangs down at 0, so 150 degrees about z raises it outward to 30 short of straight up. The
// left arm turns the negative way because it lies towards -X.
AnimationClip Victory() {
    AnimationClip c = Make(States::Victory, 0.8f, true);
    Author a{c};
    a.Rot(B::UpperArmL, {{0.f, {0, 0, -150}}, {0.5f, {0, 0, -130}}, {1.f, {0, 0, -150}}});
    a.Rot(B::UpperArmR, {{0.f, {0, 0, 150}}, {0.5f, {0, 0, 130}}, {1.f, {0, 0, 150}}});
    a.Rot(B::LowerArmL, {{0.f, {0, 0, -20}}, {0.5f, {0, 0, 20}}, {1.f, {0, 0, -20}}});
    a.Rot(B::LowerArmR, {{0.f, {0, 0, 20}}, {0.5f, {0, 0, -20}}, {1.f, {0, 0, 20}}});
    a.Offset(B::Hips, {{0.f, {0, 0, 0}}, {0.5f, {0, 0.15f, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::Head, {{0.f, {-10, 0, 0}}, {1.f, {-10, 0, 0}}});
    return c;
}

// The monsters' whole attack: dash in, grab, three blows, throw, back to idle.
AnimationClip Attack() {
    AnimationClip c = Make(States::Attack, 2.5f, false);
    Author a{c};
    // The tracks of this clip start and end at zero, so the body is back in its rest pose when the
    // clip finishes.
    a.Rot(B::Spine, {{0.f, {0, 0, 0}},
                     {0.08f, {30, 0, 0}},
                     {0.3f, {20, 0, 0}},
                     {0.8f, {10, 0, 0}},
                     {0.88f, {-20, 0, 0}},
                     {1.f, {0, 0, 0}}});
    a.Offset(
        B::Hips,
        {{0.f, {0, 0, 0}}, {0.08f, {0, -0.1f, 0.1f}}, {0.3f, {0, -0.05f, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::UpperArmL, {{0.f, {0, 0, 0}},
                         {0.1f, {-90, 0, -30}},
                         {0.3f, {-90, 0, 10}},
                         {0.85f, {-120, 0, 10}},
                         {0.9f, {-60, 0, 0}},
                         {1.f, {0, 0, 0}}});
    // The right arm beats three times, then swings the throw.
    a.Rot(B::UpperArmR, {{0.f, {0, 0, 0}},
                         {0.1f, {-90, 0, 30}},
                         {0.3f, {-90, 0, -10}},
                         {0.4f, {-160, 0, 0}},
                         {0.45f, {-60, 0, 0}},
                         {0.55f, {-160, 0, 0}},
                         {0.6f, {-60, 0, 0}},
                         {0.7f, {-160, 0, 0}},
                         {0.75f, {-60, 0, 0}},
                         {0.85f, {-170, 0, 0}},
                         {0.9f, {-60, 0, 0}},
                         {1.f, {0, 0, 0}}});
    a.Rot(B::LowerArmR,
          {{0.f, {0, 0, 0}}, {0.4f, {-30, 0, 0}}, {0.75f, {-30, 0, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::UpperLegL,
          {{0.f, {0, 0, 0}}, {0.08f, {-40, 0, 0}}, {0.3f, {-10, 0, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::UpperLegR,
          {{0.f, {0, 0, 0}}, {0.08f, {20, 0, 0}}, {0.3f, {5, 0, 0}}, {1.f, {0, 0, 0}}});
    c.AddEvent(0.04f, "OnDash");
    c.AddEvent(0.3f, "OnGrab");
    // Each blow falls on the key where the right arm comes down to -60: 0.45, 0.6 and 0.75, or
    // 1.125, 1.5 and 1.875 in clip time. Move arm keys and events together.
    c.AddEvent(0.45f, "OnHit", 0);
    c.AddEvent(0.6f, "OnHit", 1);
    c.AddEvent(0.75f, "OnHit", 2);
    // Lies inside the throwing swing, which runs from the raised arm at 0.85 to 0.9.
    c.AddEvent(0.88f, "OnThrow");
    c.AddEvent(0.99f, "OnIntoIdleState");
    return c;
}

// Ends with the arms at -90 and the spine at 15, close to Throw's first keys of -90 and 10, so the
// two can follow each other.
AnimationClip Grab() {
    AnimationClip c = Make(States::Grab, 0.6f, false);
    Author a{c};
    a.Rot(B::Spine, {{0.f, {0, 0, 0}}, {0.6f, {25, 0, 0}}, {1.f, {15, 0, 0}}});
    a.Rot(B::UpperArmL, {{0.f, {0, 0, 0}}, {0.6f, {-90, 0, -35}}, {1.f, {-90, 0, 5}}});
    a.Rot(B::UpperArmR, {{0.f, {0, 0, 0}}, {0.6f, {-90, 0, 35}}, {1.f, {-90, 0, -5}}});
    c.AddEvent(0.9f, "OnGrab");
    return c;
}

AnimationClip Throw() {
    AnimationClip c = Make(States::Throw, 0.8f, false);
    Author a{c};
    a.Rot(B::Spine,
          {{0.f, {10, 0, 0}}, {0.4f, {-25, 20, 0}}, {0.6f, {30, -15, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::UpperArmR,
          {{0.f, {-90, 0, 0}}, {0.4f, {-170, 0, 10}}, {0.6f, {-50, 0, 0}}, {1.f, {0, 0, 0}}});
    a.Rot(B::UpperArmL,
          {{0.f, {-90, 0, 0}}, {0.4f, {-160, 0, -10}}, {0.6f, {-60, 0, 0}}, {1.f, {0, 0, 0}}});
    // Comes late in the forward swing between 0.4 and 0.6.
    c.AddEvent(0.55f, "OnThrow");
    c.AddEvent(0.98f, "OnIntoIdleState");
    return c;
}

// A clip has to be listed here to be found by name, and names must differ, since the lookup stops
// at the first match.
std::vector<AnimationClip> BuildAll() {
    std::vector<AnimationClip> v;
    v.push_back(Idle());
    v.push_back(Gait(States::Walk, 1.f, 25.f, 40.f, 20.f, 3.f, 0.03f, 0.02f, 0.52f));
    v.push_back(Gait(States::Run, 0.6f, 45.f, 90.f, 40.f, 12.f, 0.06f, 0.05f, 0.55f));
    v.push_back(Carry());
    v.push_back(Hide(States::IdleBox));
    v.push_back(RunBox());
    v.push_back(OpenBox());
    v.push_back(CloseBox());
    v.push_back(Hide(States::Hide));
    v.push_back(Struggle(States::Catch, 0.8f, 10.f));
    v.push_back(Struggle(States::Drag, 1.f, -40.f));
    v.push_back(Flashlight());
    v.push_back(Death());
    v.push_back(Victory());
    v.push_back(Attack());
    v.push_back(Grab());
    v.push_back(Throw());
    return v;
}

}  // namespace

// Built on the first call and constant afterwards, so pointers to its elements stay valid for the
// run.
const std::vector<AnimationClip>& HumanoidClips() {
    static const std::vector<AnimationClip> clips = BuildAll();
    return clips;
}

// Matches the exact name and gives null for an unknown one. The result belongs to the shared
// vector; callers must not delete it.
const AnimationClip* FindHumanoidClip(std::string_view name) {
    for (const auto& c : HumanoidClips())
        if (c.name == name) return &c;
    return nullptr;
}

// AddState names layers by number, so the AddLayer calls must keep this order. Layers can share a
// clip, as Carry does on 1 and 2. Carry and Flashlight have no state on the base layer.
Engine::AnimatorController MakeHumanoidController() {
    Engine::AnimatorController c;
    c.AddLayer("Base");
    for (const char* s :
         {States::Idle, States::Walk, States::Run, States::OpenBox, States::CloseBox,
          States::IdleBox, States::RunBox, States::Hide, States::Catch, States::Drag, States::Death,
          States::Victory, States::Attack, States::Grab, States::Throw})
        c.AddState(0, s, FindHumanoidClip(s));
    c.AddLayer("Box");
    c.AddState(1, States::CloseBox, FindHumanoidClip(States::CloseBox));
    c.AddState(1, States::OpenBox, FindHumanoidClip(States::OpenBox));
    c.AddState(1, States::Carry, FindHumanoidClip(States::Carry));
    c.AddLayer("Carry");
    c.AddState(2, States::Carry, FindHumanoidClip(States::Carry));
    c.AddLayer("Flashlight");
    c.AddState(3, States::Flashlight, FindHumanoidClip(States::Flashlight));
    return c;
}

const Engine::AnimatorController& HumanoidController() {
    static const Engine::AnimatorController c = MakeHumanoidController();
    return c;
}

}  // namespace Cragwatch::Art

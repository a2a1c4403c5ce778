/*
 * Drives the camera rig and a set of small scene components that follow, turn, pulse or make
 * sound. The rig keeps a target and an action: Follow and Focus set both along with the fog
 * colour, and LateTick eases towards them every frame. Initialize has to run before those calls,
 * because it records the resting pose and fog colour they go back to. The tween components tag
 * their tweens with their own address, so disabling one stops its own motion and restores the
 * starting pose.
 */
#include "game/characters/FollowCamera.h"

#include <algorithm>

#include "engine/audio/AudioClipAsset.h"
#include "engine/core/Fields.h"
#include "engine/format/Format.h"
#include "engine/math/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// This stands ahead of the Fields methods because a template has to be specialised before its
// first use.
template <>
struct Engine::EnumNames<Cragwatch::Characters::RotatorSpace> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"Self", "World"};
        return names;
    }
};

namespace Cragwatch::Characters {

using namespace Engine;

namespace {
constexpr float TurnRate = 10.f;
}

bool FollowCamera::WallHack() const {
    return wallHack && wallHack->Value();
}

void FollowCamera::SetFog(const Color& c) {
    if (fowCamera) fowCamera->backgroundColor = c;
}

void FollowCamera::Initialize() {
    BaseMono::Initialize();
    if (camera) {
        originalLocalPos = camera->Owner().LocalPosition();
        originalLocalRotation = camera->Owner().LocalRotation();
    }
    if (cameraVariable) cameraVariable->SetValue(camera.Get());
    // Read before any SetFog call; later the background may already be white and the real fog
    // colour would be lost.
    if (fowCamera) fowCameraColor = fowCamera->backgroundColor;
}

void FollowCamera::Follow(Object* t) {
    // Null, or an object that is not a SceneObject, clears the target, and LateTick then leaves
    // the rig where it is. The action and the fog change all the same.
    target.Reset(dynamic_cast<SceneObject*>(t));
    action = CameraAction::Follow;
    SetFog(WallHack() ? Color::White() : fowCameraColor);
}

void FollowCamera::Focus(Object* t) {
    target.Reset(dynamic_cast<SceneObject*>(t));
    action = CameraAction::Focus;
    SetFog(Color::White());
}

void FollowCamera::OnWin() {
    SetFog(Color::White());
}

void FollowCamera::OnLose() {
    SetFog(Color::White());
}

void FollowCamera::OnRevive() {
    SetFog(WallHack() ? Color::White() : fowCameraColor);
}

void FollowCamera::OnClosePowerUpPopup() {
    // Without the wall hack the fog is left as it stands rather than restored.
    if (WallHack()) SetFog(Color::White());
}

void FollowCamera::LateTick() {
    BaseMono::LateTick();
    if (!target || !camera) return;
    SceneObject& cam = camera->Owner();
    const float real = Time::UnscaledDeltaTime();
    // The clamp stops the turn from overshooting: a frame of 0.016 s covers 0.16 of the remaining
    // angle, and one of 0.1 s or longer lands on the goal.
    const float turn = std::min(1.f, TurnRate * real);
    const float inf = std::numeric_limits<float>::infinity();
    if (action == CameraAction::Focus) {
        cam.SetPosition(
            SmoothDamp(cam.Position(), target->Position(), vel2, smoothDamp, real, inf));
        cam.SetRotation(Slerp(cam.Rotation(), target->Rotation(), turn));
        return;
    }
    // After a Focus the camera may be far from its place on the rig, so it eases back in local
    // space while the rig itself moves on.
    cam.SetLocalPosition(
        SmoothDamp(cam.LocalPosition(), originalLocalPos, vel2, smoothDamp, real, inf));
    cam.SetLocalRotation(Slerp(cam.LocalRotation(), originalLocalRotation, turn));
    Vector3 goal = target->Position();
    goal.y = 0.f;
    // The rig moves in game time and the camera in real time, so slow motion slows the pursuit but
    // not the camera's return.
    Owner().SetPosition(
        SmoothDamp(Owner().Position(), goal, vel1, smoothDamp, Time::DeltaTime(), inf));
}

void FollowCamera::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("camera", camera);
    f("fowCamera", fowCamera);
    f("cameraVariable", cameraVariable);
    f("wallHack", wallHack);
    f("smoothDamp", smoothDamp);
}

void CameraVariableSetter::Initialize() {
    BaseMono::Initialize();
    if (variable) variable->SetValue(camera.Get());
}

void CameraVariableSetter::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("variable", variable);
    f("camera", camera);
}

void KeepFollow::Tick() {
    BaseMono::Tick();
    // The offset is added in world space and does not turn with the target.
    if (target) Owner().SetPosition(target->Position() + offset);
}

void KeepFollow::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("target", target);
    f("offset", offset);
}

void Billboard::LateTick() {
    BaseMono::LateTick();
    // The variable can be unset or still empty before some component has published a camera; the
    // object then keeps its rotation.
    Camera* cam = mainCamera ? mainCamera->Value() : nullptr;
    if (cam) Owner().SetRotation(cam->Owner().Rotation());
}

void Billboard::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("mainCamera", mainCamera);
}

void Rotator::Tick() {
    BaseMono::Tick();
    Owner().Rotate(axis, speed * Time::DeltaTime(),
                   space == RotatorSpace::World ? Space::World : Space::Self);
}

void Rotator::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("speed", speed);
    f("axis", axis);
    f("space", space);
}

void ShakeRotateAnimation::DoEnable() {
    BaseMono::DoEnable();
    SceneObject& o = Owner();
    // Takes the current rotation as the rest pose, which holds across repeated enabling because
    // DoDisable puts it back.
    originalRotation = o.LocalRotation();
    TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    Quaternion tilted = originalRotation * AngleAxis(-angle, Vec3::Forward);
    Tween seq = Tweens::Sequence();
    seq.Append(Tweens::RotateLocal(o, tilted, duration).SetEase(ease));
    seq.Append(Tweens::RotateLocal(o, originalRotation, duration).SetEase(ease));
    seq.AppendInterval(interval);
    // Yoyo plays every second pass backwards, so the wait ending one pass runs straight into the
    // wait opening the next.
    seq.SetLoops(-1, LoopType::Yoyo).SetUnscaled().SetId(this);
}

void ShakeRotateAnimation::DoDisable() {
    BaseMono::DoDisable();
    // The tween is stopped before the rotation is restored, or it could write over the rest pose.
    TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    Owner().SetLocalRotation(originalRotation);
}

void ShakeRotateAnimation::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("angle", angle);
    f("duration", duration);
    f("interval", interval);
    f("ease", ease);
}

// Scales between the object's own size and that size times the factor. At size 2 and factor 1.2, a
// plain pulse grows from 2 to 2.4, while with `from` it starts at 2.4 and settles to 2. A
// loopCount of 0 sets no loops.
void PulseAnimation::Pulse(const Vector3& factor) {
    SceneObject& o = Owner();
    originalScale = o.LocalScale();
    TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    Vector3 pulsed = originalScale * factor;
    Tween t = Tweens::Scale(o, from ? originalScale : pulsed, duration).SetEase(ease);
    if (from) t.From(pulsed);
    if (loopCount != 0) t.SetLoops(loopCount, LoopType::Yoyo);
    t.SetUnscaled().SetId(this);
}

void PulseAnimation::DoEnable() {
    BaseMono::DoEnable();
    Pulse(Vector3(scale));
}

void PulseAnimation::DoDisable() {
    BaseMono::DoDisable();
    TweenManager::Instance().KillTarget(static_cast<const void*>(this));
    Owner().SetLocalScale(originalScale);
}

void PulseAnimation::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("scale", scale);
    f("duration", duration);
    f("ease", ease);
    f("loopCount", loopCount);
    f("from", from);
}

void PulseAnimationVector3::DoEnable() {
    BaseMono::DoEnable();
    Pulse(scale3);
}

void PulseAnimationVector3::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    // Uses the key "scale" for the vector. The base version is skipped on purpose, as it would
    // bind the same key to the single number.
    f("scale", scale3);
    f("duration", duration);
    f("ease", ease);
    f("loopCount", loopCount);
    f("from", from);
}

void PlayAudioRandom::PlayOneShot() {
    if (playOneTime && played) return;
    // Set before the clips are checked, so with playOneTime a call that finds no clip or no source
    // still uses up the one play.
    played = true;
    if (audioClips.empty() || !audioSource) return;
    int i = Random::Shared().Range(0, static_cast<int>(audioClips.size()));
    audioSource->PlayOneShot(audioClips[static_cast<size_t>(i)]);
}

void PlayAudioRandom::Initialize() {
    BaseMono::Initialize();
    // The flag is read during Initialize, so enabling the object again does not by itself play
    // another clip.
    if (playOnEnable) PlayOneShot();
}

void PlayAudioRandom::Fields(FieldVisitor& f) {
    BaseMono::Fields(f);
    f("audioSource", audioSource);
    f("audioClips", audioClips);
    f("playOneTime", playOneTime);
    f("playOnEnable", playOnEnable);
}

void TrailRendererReset::DoDisable() {
    BaseMono::DoDisable();
    // Dropping the old points keeps a reused object from drawing a streak from where it was
    // disabled to where it reappears.
    if (auto* trail = Owner().GetComponent<TrailRenderer>()) trail->Clear();
}

}  // namespace Cragwatch::Characters

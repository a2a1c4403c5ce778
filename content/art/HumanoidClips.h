// Procedurally keyed clips for the humanoid rig and the controller that plays them. Every
// clip moves the body visibly and carries the events the characters listen to: "OnFoot"
// at each foot contact, "OnOpenBoxHideStuff" / "OnOpenBox" / "OnCloseBoxDone" around the
// hide box, and the monsters' attack with "OnDash", "OnGrab", three "OnHit(index)" blows,
// "OnThrow" and "OnIntoIdleState" as it returns to idle.
//
// Controller layers: 0 the whole body; 1 box and carry; 2 carry; 3 the flashlight arm.
// Layers 1 to 3 start in "empty". Upper-layer clips key only the bones they move.
#pragma once

#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"

namespace Cragwatch::Art {

namespace States {
inline constexpr const char* Idle = "Idle";
inline constexpr const char* Walk = "Walk";
inline constexpr const char* Run = "Run";
inline constexpr const char* Carry = "Carry";
inline constexpr const char* IdleBox = "IdleBox";
inline constexpr const char* RunBox = "RunBox";
inline constexpr const char* OpenBox = "OpenBox";
inline constexpr const char* CloseBox = "CloseBox";
inline constexpr const char* Hide = "Hide";
inline constexpr const char* Catch = "Catch";
inline constexpr const char* Drag = "Drag";
inline constexpr const char* Flashlight = "Flashlight";
inline constexpr const char* Death = "Death";
inline constexpr const char* Victory = "Victory";
inline constexpr const char* Attack = "Attack";
inline constexpr const char* Grab = "Grab";
inline constexpr const char* Throw = "Throw";
}  // namespace States

// All clips, built once (names as in States).
const std::vector<Engine::AnimationClip>& HumanoidClips();
const Engine::AnimationClip* FindHumanoidClip(std::string_view name);

// A fresh controller over the shared clips (callers may attach state behaviours to it).
Engine::AnimatorController MakeHumanoidController();
// One shared controller for characters that attach nothing.
const Engine::AnimatorController& HumanoidController();

}  // namespace Cragwatch::Art

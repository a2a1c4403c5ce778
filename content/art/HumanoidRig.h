// The character rig every creature of the game shares: a 17-bone humanoid (hips, spine,
// chest, neck, head, two arms and two legs of three bones each) about 1.8 units tall,
// facing +Z, and a blocky skinned mesh (one box per bone) for it.
#pragma once

#include "engine/animation/AnimationGenerators.h"
#include "engine/animation/Skinning.h"

namespace Cragwatch::Art {

namespace Bones {
inline constexpr const char* Hips = "Hips";
inline constexpr const char* Spine = "Spine";
inline constexpr const char* Chest = "Chest";
inline constexpr const char* Neck = "Neck";
inline constexpr const char* Head = "Head";
inline constexpr const char* UpperArmL = "UpperArm.L";
inline constexpr const char* LowerArmL = "LowerArm.L";
inline constexpr const char* HandL = "Hand.L";
inline constexpr const char* UpperArmR = "UpperArm.R";
inline constexpr const char* LowerArmR = "LowerArm.R";
inline constexpr const char* HandR = "Hand.R";
inline constexpr const char* UpperLegL = "UpperLeg.L";
inline constexpr const char* LowerLegL = "LowerLeg.L";
inline constexpr const char* FootL = "Foot.L";
inline constexpr const char* UpperLegR = "UpperLeg.R";
inline constexpr const char* LowerLegR = "LowerLeg.R";
inline constexpr const char* FootR = "Foot.R";
}  // namespace Bones

// Built once, kept for the run.
const Engine::Skeleton& HumanoidSkeleton();
const Engine::SkinnedMesh& HumanoidMesh();
// The same rig and mesh in other proportions (skins and monsters that look different).
Engine::Body HumanoidBody(const Engine::BodyShape& shape);

// Creates one child object per bone under `root` (named like the bones, in bind pose), for
// Animator::BindBones and for props attached to hands.
void CreateBoneObjects(Engine::SceneObject& root, const Engine::Skeleton& skeleton);

}  // namespace Cragwatch::Art

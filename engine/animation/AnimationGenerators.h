// Named makers of animation data that code builds (the art module registers them), so
// content can name a rig's body, its clips, its controller and state behaviours:
//
//   {"type": "AnimationClipAsset", "id": "idle", "generator": "Humanoid.Idle"}
//   {"type": "AnimatorControllerAsset", "id": "runnerController", "generator": "Humanoid",
//    "behaviours": [{"layer": "Base", "state": "Idle",
//                    "type": "AnimatorIntoIdleStateListener"}]}
//   {"type": "BodyAsset", "id": "runnerBody", "generator": "Humanoid",
//    "shape": {"height": 1, "width": 1.1, "headSize": 1.2, "thickness": 1}}
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skinning.h"

namespace Engine {

class FieldVisitor;

// Proportions a body generator applies to its rig (1 is the rig as designed).
struct BodyShape {
    float height = 1.f;     // every length (applied as the rig's scale, not by the generator)
    float width = 1.f;      // shoulders and hips apart
    float headSize = 1.f;   // the head's box
    float thickness = 1.f;  // limbs and trunk
    void Fields(FieldVisitor& f);
    bool operator==(const BodyShape&) const = default;
};

// A skeleton and the mesh bound to it (bone indices are the skeleton's).
struct Body {
    Skeleton skeleton;
    SkinnedMesh mesh;
};

namespace AnimationGenerators {
using BodyMaker = std::function<Body(const BodyShape&)>;
using ClipMaker = std::function<const AnimationClip*()>;
using ControllerMaker = std::function<AnimatorController()>;
using BehaviourMaker = std::function<std::unique_ptr<AnimatorStateBehaviour>()>;

void RegisterBody(const std::string& name, BodyMaker make);
void RegisterClip(const std::string& name, ClipMaker make);
void RegisterController(const std::string& name, ControllerMaker make);
void RegisterBehaviour(const std::string& name, BehaviourMaker make);

// Null when the name is not registered.
const BodyMaker* FindBody(const std::string& name);
const ClipMaker* FindClip(const std::string& name);
const ControllerMaker* FindController(const std::string& name);
const BehaviourMaker* FindBehaviour(const std::string& name);

// Registered names in order, for content messages.
std::vector<std::string> BodyNames();
std::vector<std::string> ClipNames();
std::vector<std::string> ControllerNames();
std::vector<std::string> BehaviourNames();
}  // namespace AnimationGenerators

// A text field authored as one of `names` (or "" for none): a misspelt name is a content
// error that lists them. Without registered names any text is kept.
void NamedChoiceField(FieldVisitor& f, const char* key, std::string& value,
                      const std::vector<std::string>& names);

}  // namespace Engine

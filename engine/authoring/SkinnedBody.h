// A character's look from content: a BodyAsset names a body generator and its proportions
// (the skeleton, and the skinned mesh with its bone weights and bind poses); a SkinnedBody
// on a template's root builds the bone objects (under a child "Rig" scaled by the height), the
// skinned renderer with the material tinted in the template's colour, and sets its object's
// Animator up on the body's skeleton with the named controller. A skin or a monster is then a
// template:
//
//   {"type": "ObjectTemplate", "id": "redRunner", "components": [
//     {"type": "SkinnedBody", "body": "runnerBody", "controller": "runnerController",
//      "material": "skinMaterial", "color": "#D03030"},
//     {"type": "Animator"}]}
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationGenerators.h"
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

namespace Engine::Authoring {

class BodyAsset : public DataAsset {
public:
    std::string generator;
    BodyShape shape;

    // Made on first use (an unknown generator logs once and gives an empty body).
    const Body& GetBody();
    // The render mesh: the body's mesh with its bone weights.
    Mesh* RenderMesh();
    // Per bone, from the mesh's space into the bone's space at rest.
    const std::vector<Matrix4>& BindPoses();

    void Fields(FieldVisitor& f) override;

private:
    std::unique_ptr<Body> body_;
    std::unique_ptr<Mesh> mesh_;
    std::vector<Matrix4> bindPoses_;
};

class SkinnedBody : public Component {
public:
    BodyAsset* body = nullptr;
    AnimatorControllerAsset* controller = nullptr;
    MaterialAsset* material = nullptr;
    Color color = Color::White();  // "_Color" on this body only

    void Fields(FieldVisitor& f) override;

protected:
    // Builds before anything enables, so an Animator on the object finds its bones.
    void Awake() override;
};

}  // namespace Engine::Authoring

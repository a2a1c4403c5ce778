/*
 * Generates a character body on demand and turns it into scene objects. BodyAsset caches the body,
 * its render mesh and its bind poses, each built from the one before it as needed; SkinnedBody's
 * Awake reads them to create the bones, fill the renderer and set up the Animator. Skeleton order
 * ties it together: the bone numbers in the weights, the renderer's bone list and the bind poses
 * must all use the same indices.
 */
#include "engine/authoring/SkinnedBody.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine::Authoring {

const Body& BodyAsset::GetBody() {
    // The body is stored before the generator is looked up, so a failed lookup leaves an empty
    // body here and is not tried again.
    if (body_) return *body_;
    body_ = std::make_unique<Body>();
    if (const auto* make = AnimationGenerators::FindBody(generator))
        *body_ = (*make)(shape);
    else
        Log::Error("body \"" + AssetName() + "\": no body generator \"" + generator + "\"");
    return *body_;
}

Mesh* BodyAsset::RenderMesh() {
    if (mesh_) return mesh_.get();
    const SkinnedMesh& m = GetBody().mesh;
    mesh_ = std::make_unique<Mesh>(AssetName());
    std::vector<Vector4> weights, indices;
    weights.reserve(m.weights.size());
    indices.reserve(m.weights.size());
    for (const SkinWeight& w : m.weights) {
        weights.emplace_back(w.weight[0], w.weight[1], w.weight[2], w.weight[3]);
        indices.emplace_back(static_cast<float>(w.bone[0]), static_cast<float>(w.bone[1]),
                             static_cast<float>(w.bone[2]), static_cast<float>(w.bone[3]));
    }
    mesh_->SetVertices(m.vertices);
    mesh_->SetNormals(m.normals);
    mesh_->SetUVs(0, m.uvs);
    mesh_->SetBoneWeights(weights, indices);
    if (m.subMeshStarts.empty()) {
        mesh_->SetTriangles(m.indices);
        return mesh_.get();
    }
    // The starts mark where each part after the first begins, so there is one more part than
    // starts. With starts 300 and 900 and 1200 indices, the parts are 0 to 300, 300 to 900 and 900
    // to 1200.
    mesh_->SetSubMeshCount(static_cast<int>(m.subMeshStarts.size()) + 1);
    size_t from = 0;
    for (size_t i = 0; i <= m.subMeshStarts.size(); ++i) {
        size_t to = i < m.subMeshStarts.size() ? std::min(m.subMeshStarts[i], m.indices.size())
                                               : m.indices.size();
        // A start beyond the index list is clamped to its end, and one that lies before the
        // previous start gives an empty part instead of a reversed range.
        std::vector<uint32_t> part(
            m.indices.begin() + static_cast<std::ptrdiff_t>(from),
            m.indices.begin() + static_cast<std::ptrdiff_t>(std::max(from, to)));
        mesh_->SetTriangles(part, static_cast<int>(i));
        from = std::max(from, to);
    }
    return mesh_.get();
}

const std::vector<Matrix4>& BodyAsset::BindPoses() {
    if (!bindPoses_.empty() || GetBody().skeleton.Count() == 0) return bindPoses_;
    const Skeleton& s = GetBody().skeleton;
    Pose rest;
    s.BindPose(rest);
    std::vector<Matrix4> model;
    s.ModelMatrices(rest, model);
    bindPoses_.reserve(model.size());
    // The model matrix takes a bone's space to the body's space at rest, so its inverse goes the
    // other way.
    for (const Matrix4& m : model) bindPoses_.push_back(glm::inverse(m));
    return bindPoses_;
}

void BodyAsset::Fields(FieldVisitor& f) {
    NamedChoiceField(f, "generator", generator, AnimationGenerators::BodyNames());
    f("shape", shape);
}

void SkinnedBody::Fields(FieldVisitor& f) {
    f("body", body);
    f("controller", controller);
    f("material", material);
    f("color", color);
}

void SkinnedBody::Awake() {
    if (!body) {
        Log::Error("SkinnedBody on \"" + Owner().Name() + "\" names no body");
        return;
    }
    const Skeleton& skeleton = body->GetBody().skeleton;
    // The bone objects, in bind pose, under a "Rig" object that carries the body's height
    // as its scale (clips key bone positions in the rig's own units).
    SceneObject* rig = Owner().Find("Rig");
    if (!rig) rig = &Owner().CreateChild("Rig");
    rig->SetLocalScale(Vector3(body->shape.height));
    std::vector<SceneObject*> bones(skeleton.Count(), nullptr);
    // A parent must come before its children in the skeleton, because its entry in bones is
    // dereferenced while the child is built.
    for (size_t i = 0; i < skeleton.Count(); ++i) {
        const Bone& b = skeleton[i];
        SceneObject& parent = b.parent >= 0 ? *bones[static_cast<size_t>(b.parent)] : *rig;
        // An object that already bears the bone's name under the right parent is reused with its
        // own pose; only a newly created one gets the bind pose.
        SceneObject* o = parent.Find(b.name);
        if (!o) {
            o = &parent.CreateChild(b.name);
            o->SetLocalPosition(b.bind.position);
            o->SetLocalRotation(b.bind.rotation);
            o->SetLocalScale(b.bind.scale);
        }
        bones[i] = o;
    }
    auto* renderer = Owner().GetComponent<SkinnedMeshRenderer>();
    if (!renderer) renderer = &Owner().AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(body->RenderMesh());
    renderer->bones.clear();
    for (SceneObject* o : bones) renderer->bones.emplace_back(o);
    renderer->bindPoses = body->BindPoses();
    if (material) renderer->SetSharedMaterial(material->Get());
    MaterialPropertyBlock block;
    // Starts from the renderer's present block so that setting the colour does not discard its
    // other properties.
    renderer->GetPropertyBlock(block);
    block.SetColor("_Color", color);
    renderer->SetPropertyBlock(block);

    if (auto* animator = Owner().GetComponent<Animator>(); animator && controller) {
        // Comes after the bone loop because BindBones is given the rig whose children that loop
        // creates.
        animator->Setup(controller->Controller(), skeleton);
        animator->BindBones(rig);
    }
}

}  // namespace Engine::Authoring

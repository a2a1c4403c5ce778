/*
 * Turns a template into a live object tree: both Instantiate overloads share one builder, which
 * creates the root and runs the recipe on it while construction is open.
 */
#include "engine/core/ObjectTemplate.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
SceneObject& Build(const ObjectTemplate& t, SceneObject* parent, const Vector3* pos,
                   const Quaternion* rot) {
    SceneObject* root;
    if (parent)
        root = &parent->CreateChild(t.Name() + "(Clone)");
    else
        root = &SceneManager::Instance().ActiveScene().CreateObject(t.Name() + "(Clone)");
    // Under construction nothing enables, so the recipe may add components in any order.
    Lifecycle::BeginConstruction(*root, t.Active());
    // A template without a recipe yields a bare root; calling an empty std::function would throw.
    if (t.GetRecipe()) t.GetRecipe()(*root);
    // A given pose is set after the recipe, so it overrides the recipe's, and before construction
    // ends, so components enable with it in place.
    if (pos) root->SetPosition(*pos);
    if (rot) root->SetRotation(*rot);
    Lifecycle::EndConstruction(*root);
    return *root;
}
}  // namespace

SceneObject& Instantiate(const ObjectTemplate& t, SceneObject* parent) {
    return Build(t, parent, nullptr, nullptr);
}

SceneObject& Instantiate(const ObjectTemplate& t, const Vector3& position,
                         const Quaternion& rotation, SceneObject* parent) {
    return Build(t, parent, &position, &rotation);
}

}  // namespace Engine

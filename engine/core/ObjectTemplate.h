// ObjectTemplate: a named recipe that builds an object tree (the prototype pattern without
// a live prototype). Instantiate builds it under construction, so no component enables
// until the whole tree exists; then the tree's components enable in depth-first order.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Engine {

class ObjectTemplate : public Object {
public:
    using Recipe = std::function<void(SceneObject& root)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Recipe recipe, bool active = true)
        : name_(std::move(name)), recipe_(std::move(recipe)), active_(active) {}

    const std::string& Name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    bool Active() const { return active_; }
    void SetActive(bool a) { active_ = a; }
    void SetRecipe(Recipe r) { recipe_ = std::move(r); }
    const Recipe& GetRecipe() const { return recipe_; }

private:
    std::string name_;
    Recipe recipe_;
    bool active_ = true;
};

// The instance is named "<template name>(Clone)". With no parent it becomes a root object of
// the active scene at the template's pose; with a parent its local pose is the template's.
SceneObject& Instantiate(const ObjectTemplate& t, SceneObject* parent = nullptr);
SceneObject& Instantiate(const ObjectTemplate& t, const Vector3& position,
                         const Quaternion& rotation, SceneObject* parent = nullptr);

}  // namespace Engine

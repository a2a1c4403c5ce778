// SceneObject: a named node of the scene tree with an active flag, a transform relative to
// its parent (local position, rotation, scale; world values derived and cached behind a
// dirty flag) and the components it owns. A scene owns its root objects, an object its
// children and components; everyone else holds Ref<T>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Scene;

enum class Space { Self, World };

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Slash-separated path from the scene root ("Map/Doors/Door 1").
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Hierarchy.
    SceneObject* Parent() const { return parent_; }
    Scene* GetScene() const;
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const;
    size_t SiblingIndex() const;
    // A new empty child; it is active and its pose is the parent's.
    SceneObject& CreateChild(std::string name);
    // Moves under `parent` (nullptr: to the root of the active scene). With
    // `worldPositionStays` the world pose is kept, else the local values are.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    // Descendant by slash-separated path of names, or nullptr.
    SceneObject* Find(std::string_view path) const;
    bool IsChildOf(const SceneObject& ancestor) const;

    // Transform.
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }
    Vector3 Position() const;
    Quaternion Rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAnglesWorld() const { return EulerAngles(Rotation()); }
    // World ("lossy") scale: the product of the scales up the chain.
    Vector3 LossyScale() const;
    Vector3 Forward() const { return Rotation() * Vec3::Forward; }
    Vector3 Up() const { return Rotation() * Vec3::Up; }
    Vector3 Right() const { return Rotation() * Vec3::Right; }
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }
    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Translate(const Vector3& d, Space space = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vec3::Up);
    // Local position zero, rotation identity, scale one.
    void ResetLocal();

    // Components.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds a component built elsewhere (the content loader makes them by type name).
    Component& AddComponentInstance(std::unique_ptr<Component> c) {
        Component& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds a component whose authored fields `init` sets before it enables, as a loaded
    // or instantiated component would have them. `init` runs before the component is
    // attached, so it must not reach the component's object.
    template <class T, class Init>
    T& AddConfiguredComponent(Init&& init) {
        auto c = std::make_unique<T>();
        init(*c);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class Lifecycle;
    explicit SceneObject(std::string name);

    void Attach(std::unique_ptr<Component> c);
    void MarkDirty();
    void UpdateWorld() const;
    void RefreshActive();
    void SetParentRaw(SceneObject* parent, Scene* rootScene);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // set on a template instance until it is complete
    int layer_ = 0;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on root objects only
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    mutable bool worldDirty_ = true;
    mutable Matrix4 world_{1.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
};

// Bumped whenever any object tree changes shape: objects created, re-parented, activated or
// deactivated, destroyed; components added, enabled, disabled or destroyed. Caches of tree
// walks (the UI's canvases) compare it instead of walking the tree every frame.
uint64_t HierarchyRevision();
namespace detail {
void BumpHierarchyRevision();
}

// Destruction: disable and destroy hooks run at once and every Ref reads empty from then
// on; the memory is freed at the end of the frame, so raw pointers on the stack stay valid.
void Destroy(SceneObject& object);
void Destroy(Component& component);
// Frees what Destroy() set aside (the loop calls it at the end of each frame).
void FlushDestroyed();

}  // namespace Engine

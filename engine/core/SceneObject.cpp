/*
 * Keeps a tree of named objects in which ownership runs down through unique_ptr lists and plain
 * back pointers run up. Structure and activity are pushed: a change bumps a global revision,
 * updates the node's flag and hands over to Lifecycle. World poses are pulled: setters store local
 * values and mark the subtree dirty, and getters rebuild the cached matrix and rotation from the
 * topmost dirty ancestor down. World-space setters convert through the parent and then use the
 * local setters.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

namespace Engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children and components go with their owner; their hooks already ran in Destroy().
    children_.clear();
    components_.clear();
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

SceneObject* SceneObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Searches whichever list owns this object. One with neither parent nor scene searches its own
// children, finds no match and gets 0.
size_t SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    // The constructor is private, so make_unique cannot reach it.
    auto o = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject& ref = *o;
    o->parent_ = this;
    o->layer_ = layer_;
    // Layer and construction state are inherited before RefreshActive(), which reads
    // constructing_.
    o->constructing_ = constructing_;
    children_.push_back(std::move(o));
    ref.RefreshActive();
    return ref;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// Walks down one name at a time: "Doors/Door 1" first matches a child "Doors", then searches it
// for "Door 1". An empty path gives this object itself. Among siblings of equal name only the
// first live one is entered, with no return to try the next.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->IsDestroyed()) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

namespace {
uint64_t g_hierarchyRevision = 1;
}

uint64_t HierarchyRevision() {
    return g_hierarchyRevision;
}
void detail::BumpHierarchyRevision() {
    ++g_hierarchyRevision;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    detail::BumpHierarchyRevision();
    RefreshActive();
}

// Reads the parent's cached flag, so the parent must be up to date first. A root counts as active
// only while it belongs to a scene.
void SceneObject::RefreshActive() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
    bool now = activeSelf_ && parentActive && !IsDestroyed();
    // During construction an unchanged flag does not end the call, so RefreshTree still runs.
    if (now == activeInHierarchy_ && !constructing_) return;
    if (now != activeInHierarchy_) detail::BumpHierarchyRevision();
    // Stored before RefreshTree, so code run from there sees the new state.
    activeInHierarchy_ = now;
    Lifecycle::RefreshTree(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    detail::BumpHierarchyRevision();
    // The owner must be set before Refresh(), which may run code that asks for it.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    ref.Refresh();
}

// Moves only the owning pointer and the links. Pose and active state are left stale, and
// SetParent() brings them up to date afterwards.
void SceneObject::SetParentRaw(SceneObject* parent, Scene* rootScene) {
    // Take ownership out of the old owner.
    std::unique_ptr<SceneObject> self;
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                return;
            }
    };
    if (parent_)
        take(parent_->children_);
    else if (scene_)
        take(scene_->roots_);
    // Thrown before any link changes, so the object stays as it was.
    if (!self) throw std::logic_error("SetParent on an object that has no owner");
    detail::BumpHierarchyRevision();
    parent_ = parent;
    scene_ = nullptr;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        scene_ = rootScene;
        rootScene->roots_.push_back(std::move(self));
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    // Two null parents also compare equal. The scene_ test separates a settled root, which is left
    // alone, from an object without an owner, which goes on to the throw in SetParentRaw().
    if (parent == parent_ && (parent || scene_)) return;
    // IsChildOf() counts the object itself, so parenting to itself is refused too. A cycle would
    // make the loops that climb parent_ endless.
    if (parent && parent->IsChildOf(*this)) {
        throw std::logic_error("cannot parent " + name_ + " under its own descendant");
    }
    // The world pose is only needed when it is kept.
    Vector3 wp{0.f}, ws{1.f};
    Quaternion wr{1.f, 0.f, 0.f, 0.f};
    if (worldPositionStays) {
        // Read before the move, because these getters climb the current parent chain.
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    Scene* target = nullptr;
    if (!parent) {
        auto* app = &SceneManager::Instance();
        target = &app->ActiveScene();
    }
    SetParentRaw(parent, target);
    // Needed even when local values are kept: the cached world values came from the old parent,
    // and a clean node under a dirty parent would break MarkDirty()'s invariant.
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->LossyScale() : Vector3(1.f);
        Vector3 s;
        // Undoes the parent's scale per axis: world scale 6 under a parent scale of 2 gives local
        // 3. A zero parent axis cannot be divided out, so the world value is used as it is.
        for (int i = 0; i < 3; ++i) s[i] = ps[i] != 0.f ? ws[i] / ps[i] : ws[i];
        SetLocalScale(s);
    }
    // Comes last, so the new pose is in place when activation hooks run.
    RefreshActive();
}

void SceneObject::MarkDirty() {
    if (worldDirty_) return;  // invariant: a dirty node has only dirty descendants
    worldDirty_ = true;
    for (auto& c : children_) c->MarkDirty();
}

void SceneObject::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    worldDirty_ = false;  // force the walk even if this node was dirty
    MarkDirty();
}
void SceneObject::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    worldDirty_ = false;
    MarkDirty();
}
void SceneObject::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    worldDirty_ = false;
    MarkDirty();
}

void SceneObject::UpdateWorld() const {
    if (!worldDirty_) return;
    // Applied to a point from right to left: scale, rotate, translate. With scale 2, no rotation
    // and position (5,0,0), the point (1,0,0) lands on (7,0,0).
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    if (parent_) {
        // Cleaning the parent first means a clean node has no dirty ancestor, which is what lets
        // MarkDirty() stop early.
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        // Rotation is cached apart from the matrix, where scale is mixed in. Normalizing keeps
        // rounding errors from growing with depth.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

// The reference points at the cache, so a later update overwrites what the caller sees. Copy it to
// keep a pose.
const Matrix4& SceneObject::LocalToWorld() const {
    UpdateWorld();
    return world_;
}
Matrix4 SceneObject::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vector3 SceneObject::Position() const {
    UpdateWorld();
    return Vector3(world_[3]);
}
Quaternion SceneObject::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// A plain product per axis that ignores rotation, so it is only approximate when a rotated object
// sits under an unevenly scaled one.
Vector3 SceneObject::LossyScale() const {
    Vector3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
    return s;
}

void SceneObject::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void SceneObject::SetRotation(const Quaternion& q) {
    // World is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}
void SceneObject::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 SceneObject::TransformPoint(const Vector3& p) const {
    return Vector3(LocalToWorld() * Vector4(p, 1.f));
}
Vector3 SceneObject::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocal() * Vector4(p, 1.f));
}
Vector3 SceneObject::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(Rotation()) * d;
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void SceneObject::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}
void SceneObject::Rotate(const Vector3& e, Space space) {
    Quaternion q = Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}
void SceneObject::Translate(const Vector3& d, Space space) {
    // The step is rotated but not scaled: (0,0,1) in Self space moves one world unit forward at
    // any scale.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}
void SceneObject::LookAt(const Vector3& p, const Vector3& up) {
    Vector3 f = p - Position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (SqrMagnitude(f) > 0.f) SetRotation(LookRotation(f, up));
}
// Writes the fields directly so that the subtree is walked once, not once per setter.
void SceneObject::ResetLocal() {
    localPosition_ = Vector3(0.f);
    localRotation_ = Identity();
    localScale_ = Vector3(1.f);
    worldDirty_ = false;
    MarkDirty();
}

}  // namespace Engine

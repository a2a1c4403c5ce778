// The lifecycle's bookkeeping: components waiting for their Start, the enable and destroy
// walks over a subtree, and the graveyard that keeps destroyed objects and components until
// the end of the frame (their hooks have run; only their memory waits).
#include "engine/core/Lifecycle.h"

#include "engine/core/Scene.h"

namespace Engine {

namespace {
std::vector<Ref<Component>>& StartQueue() {
    static std::vector<Ref<Component>> q;
    return q;
}
std::vector<Ref<Component>>& StartScratch() {
    static std::vector<Ref<Component>> q;
    return q;
}
struct Graveyard {
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<std::unique_ptr<Component>> components;
};
Graveyard& Grave() {
    static Graveyard g;
    return g;
}
}  // namespace

void Lifecycle::QueueStart(Component& c) {
    StartQueue().emplace_back(&c);
}

void Lifecycle::RunPendingStarts() {
    auto& scratch = StartScratch();
    scratch.clear();
    std::swap(scratch, StartQueue());
    for (auto& r : scratch)
        if (Component* c = r.Get()) c->RunStart();
    scratch.clear();
}

namespace {
template <class T>
std::unique_ptr<T> TakeFrom(std::vector<std::unique_ptr<T>>& list, const T& item) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &item) {
            std::unique_ptr<T> taken = std::move(*it);
            list.erase(it);
            return taken;
        }
    return nullptr;
}
}  // namespace

std::unique_ptr<SceneObject> Lifecycle::Detach(SceneObject& o) {
    if (o.parent_) return TakeFrom(o.parent_->children_, o);
    if (Scene* s = o.GetScene()) return TakeFrom(s->roots_, o);
    return nullptr;
}

std::unique_ptr<Component> Lifecycle::Detach(Component& c) {
    return TakeFrom(c.Owner().components_, c);
}

void Lifecycle::Bury(std::unique_ptr<SceneObject> o) {
    Grave().objects.push_back(std::move(o));
}
void Lifecycle::Bury(std::unique_ptr<Component> c) {
    Grave().components.push_back(std::move(c));
}

void Lifecycle::Flush() {
    // Freeing may not run hooks (they ran at Destroy), so plain clears are safe.
    auto objects = std::move(Grave().objects);
    auto components = std::move(Grave().components);
    Grave().objects.clear();
    Grave().components.clear();
}

void Lifecycle::RefreshTree(SceneObject& o) {
    // Components of this object first (in order), then the children (depth-first).
    for (size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->Refresh();
    for (size_t i = 0; i < o.children_.size(); ++i) {
        SceneObject& ch = *o.children_[i];
        bool now = ch.activeSelf_ && o.activeInHierarchy_ && !ch.IsDestroyed();
        if (now != ch.activeInHierarchy_ || ch.constructing_ != o.constructing_) {
            ch.activeInHierarchy_ = now;
            ch.constructing_ = o.constructing_;
            RefreshTree(ch);
        }
    }
}

void Lifecycle::BeginConstruction(SceneObject& root, bool active) {
    root.constructing_ = true;
    root.activeSelf_ = active;
    bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : root.scene_ != nullptr;
    root.activeInHierarchy_ = active && parentActive;
}

void Lifecycle::EndConstruction(SceneObject& root) {
    root.constructing_ = false;
    RefreshTree(root);
}

void Lifecycle::DestroyTree(SceneObject& o) {
    if (o.IsDestroyed()) return;
    // Disable the whole tree first (parents before children), then destroy hooks.
    bool wasActive = o.activeInHierarchy_;
    o.activeInHierarchy_ = false;
    if (wasActive) {
        for (size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->Refresh();
    }
    for (size_t i = 0; i < o.children_.size(); ++i) DestroyTree(*o.children_[i]);
    for (size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->RunDestroy();
    o.MarkDestroyed();
}

void Destroy(SceneObject& object) {
    if (object.IsDestroyed()) return;
    detail::BumpHierarchyRevision();
    Lifecycle::DestroyTree(object);
    // Detach from the owner and set the memory aside until the end of the frame.
    if (auto self = Lifecycle::Detach(object)) Lifecycle::Bury(std::move(self));
}

void Destroy(Component& component) {
    if (component.IsDestroyed()) return;
    detail::BumpHierarchyRevision();
    component.RunDestroy();
    if (auto self = Lifecycle::Detach(component)) Lifecycle::Bury(std::move(self));
}

void FlushDestroyed() {
    Lifecycle::Flush();
}

}  // namespace Engine

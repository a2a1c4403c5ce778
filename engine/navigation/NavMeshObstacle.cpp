/*
 * Holds the settings of a carving box and reports them as world-space boxes; the carving itself is
 * done by NavigationSystem. Enabling and disabling register and unregister the obstacle there, the
 * setters here only raise dirty_, and the next UpdateObstacles asks CarveBoxes for the current
 * list.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"

namespace Engine {

void NavMeshObstacle::OnEnable() {
    NavigationSystem::Instance().Register(*this);
}
void NavMeshObstacle::OnDisable() {
    NavigationSystem::Instance().Unregister(*this);
}

void NavMeshObstacle::Changed() {
    dirty_ = true;
}

void NavMeshObstacle::SetCenter(const Vector3& c) {
    center_ = c;
    Changed();
}

void NavMeshObstacle::SetSize(const Vector3& s) {
    size_ = s;
    Changed();
}

void NavMeshObstacle::SetCarving(bool on) {
    carving_ = on;
    Changed();
}

void NavMeshObstacle::SetCarveColliders(bool on) {
    carveColliders_ = on;
    Changed();
}

namespace {
void CollectBoxes(const SceneObject& o, std::vector<NavMeshObstacle::CarveBox>& out) {
    if (!o.ActiveInHierarchy()) return;
    for (Collider* c : o.GetComponents<Collider>()) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        if (!box || !c->IsActiveAndEnabled() || c->IsTrigger()) continue;
        // The absolute value keeps extents positive under a mirrored scale: size 1 at scale -2
        // gives a half extent of 1. Of the rotation only the yaw is passed on.
        out.push_back({o.TransformPoint(box->Center()),
                       glm::abs(box->Size() * o.LossyScale()) * 0.5f, o.EulerAnglesWorld().y});
    }
    for (auto& child : o.Children()) CollectBoxes(*child, out);
}
}  // namespace

void NavMeshObstacle::CarveBoxes(std::vector<CarveBox>& out) const {
    // Cleared first because UpdateObstacles reuses one buffer for all obstacles.
    out.clear();
    if (!carving_) return;
    const SceneObject& obj = Owner();
    if (carveColliders_) {
        CollectBoxes(obj, out);
        return;
    }
    out.push_back({obj.TransformPoint(center_), glm::abs(size_ * obj.LossyScale()) * 0.5f,
                   obj.EulerAnglesWorld().y});
}

}  // namespace Engine

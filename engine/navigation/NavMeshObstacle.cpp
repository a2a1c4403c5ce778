#include "engine/navigation/NavMeshObstacle.h"

#include "engine/navigation/NavigationSystem.h"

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

}  // namespace Engine

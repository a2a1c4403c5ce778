// NavMeshObstacle: a box that carves the navigation mesh while it is active and enabled
// (a closed door). Disabling it frees the way at the next navigation update; moving it
// (beyond the move threshold) re-carves it where it now is.
#pragma once

#include <cmath>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class NavMeshObstacle : public Component {
public:
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& c);
    // Full extents in local space (before the object's scale).
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& s);
    bool Carving() const { return carving_; }
    void SetCarving(bool on);
    float MoveThreshold() const { return moveThreshold_; }
    void SetMoveThreshold(float d) { moveThreshold_ = d; }
    bool IsCarved() const { return carvedId_ != 0; }

    // Authored: center, size, carve, moveThreshold.
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    void Changed();

    Vector3 center_{0.f};
    Vector3 size_{1.f};
    bool carving_ = true;
    float moveThreshold_ = 0.1f;
    uint32_t carvedId_ = 0;
    bool dirty_ = true;
    Vector3 carvedAt_{0.f};
    float carvedYaw_ = 0.f;
    // The pose last looked at: an obstacle that has not moved since costs one comparison.
    Vector3 seenPosition_{NAN};
    Quaternion seenRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace Engine

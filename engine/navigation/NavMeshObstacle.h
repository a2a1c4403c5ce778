// NavMeshObstacle: a box that carves the navigation mesh while it is active and enabled
// (a closed door). Disabling it frees the way at the next navigation update; moving it
// (beyond the move threshold) re-carves it where it now is.
//
// The bake leaves out the obstacle's object and everything below it: a door's panels and
// bars are what the obstacle stands for, so opening it must free the way. With
// `carveColliders` the obstacle carves the solid box colliders of its object and of its
// children (each where it sits) instead of its own box:
//
//   {"type": "NavMeshObstacle", "carveColliders": true}
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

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
    bool CarveColliders() const { return carveColliders_; }
    void SetCarveColliders(bool on);

    // What the obstacle carves now, in world space (an empty list when it carves nothing).
    struct CarveBox {
        Vector3 center;
        Vector3 halfExtents;
        float yawDegrees = 0.f;
    };
    void CarveBoxes(std::vector<CarveBox>& out) const;

    // Authored: center, size, carving, carveColliders, moveThreshold.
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
    bool carveColliders_ = false;
    uint32_t carvedId_ = 0;
    std::vector<uint32_t> moreIds_;  // the carved boxes after the first
    bool dirty_ = true;
    Vector3 carvedAt_{0.f};
    float carvedYaw_ = 0.f;
    // The pose last looked at: an obstacle that has not moved since costs one comparison.
    Vector3 seenPosition_{NAN};
    Quaternion seenRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace Engine

// RectArea: an axis-aligned box in its object's local space (two corners) where boxes may be
// spawned and Purple looks for runners. Height is ignored by both queries.
#pragma once

#include "engine/math/Random.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class RectArea : public Kestrune::Core::BaseMono {
public:
    Engine::Vector3 min{-1.f, 0.f, -1.f};
    Engine::Vector3 max{1.f, 0.f, 1.f};

    // x and z uniform between the corners in world space, y = 3 (callers settle it).
    Engine::Vector3 GetRandomPosition(Engine::Random& random = Engine::Random::Shared()) const;
    // Strictly inside on x and z, in the area's local space.
    bool IsInside(const Engine::Vector3& position) const;

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Cragwatch

/*
 * Draws its random point between corners taken to world space, but tests a given point in local
 * space.
 */
#include "game/world/RectArea.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace Cragwatch {

Engine::Vector3 RectArea::GetRandomPosition(Engine::Random& random) const {
    Engine::Vector3 a = Owner().TransformPoint(min), b = Owner().TransformPoint(max);
    // A half turn swaps the corners, local -1 landing at world 1, so they are ordered before
    // drawing.
    float x = random.Range(std::min(a.x, b.x), std::max(a.x, b.x));
    float z = random.Range(std::min(a.z, b.z), std::max(a.z, b.z));
    return {x, 3.f, z};
}

bool RectArea::IsInside(const Engine::Vector3& position) const {
    Engine::Vector3 p = Owner().InverseTransformPoint(position);
    return min.x < p.x && p.x < max.x && min.z < p.z && p.z < max.z;
}

void RectArea::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("min", min);
    f("max", max);
}

}  // namespace Cragwatch

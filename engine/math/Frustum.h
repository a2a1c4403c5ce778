// View volumes: the six planes of a clip matrix, for culling boxes against a camera.
#pragma once

#include "engine/math/Math.h"

namespace Engine {

// Planes (a, b, c, d) with normals pointing inwards, taken from a view-projection matrix.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4& viewProjection);
    // False only when the box lies fully behind one plane (a cheap, conservative test).
    bool Visible(const Bounds& b) const;
};

}  // namespace Engine

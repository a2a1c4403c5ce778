/*
 * Takes six clip planes from a matrix and tests boxes against them.
 */
#include "engine/math/Frustum.h"

namespace Engine {

Frustum::Frustum(const Matrix4& m) {
    // glm indexes columns first, so this gathers row 0.
    Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
}

bool Frustum::Visible(const Bounds& b) const {
    for (const Vector4& p : planes) {
        Vector3 n(p);
        float d = glm::dot(n, b.center) + p.w;
        // The box's half-size along the normal; planes need no normalising, since d and r scale
        // alike.
        float r = glm::dot(glm::abs(n), b.extents);
        if (d + r < 0.f) return false;
    }
    return true;
}

}  // namespace Engine

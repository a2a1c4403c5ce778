/*
 * Stateless geometry and colour helpers. Distance tests work on squared lengths to avoid a square
 * root, and random rotations advance the engine's shared generator.
 */
#include "framework/utils/SimpleMath.h"

#include <cmath>

#include "engine/math/Random.h"

namespace Kestrune::Utils::SimpleMath {

float SqrDist(const Engine::Vector3& a, const Engine::Vector3& b) {
    Engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool InRange(const Engine::Vector3& p, const Engine::Vector3& c, float r, bool compareY,
             float& sqrDistance) {
    Engine::Vector3 d = p - c;
    if (!compareY) d.y = 0.f;
    sqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
    // The limit is inclusive. An offset of (3, 10, 4) with r = 5 gives 25 <= 25 without the
    // height, but 125 with it. Squaring also makes a negative radius act like its positive value.
    return sqrDistance <= r * r;
}

bool InRange(const Engine::Vector3& p, const Engine::Vector3& c, float r, bool compareY) {
    float ignored;
    return InRange(p, c, r, compareY, ignored);
}

Engine::Quaternion RandomRotation(bool onlyY) {
    Engine::Random& random = Engine::Random::Shared();
    if (onlyY) return Engine::Euler(0.f, random.Angle360(), 0.f);
    // Each Euler angle falls within -180 to 180, and the three are linked because they come from
    // one point in the sphere.
    return Engine::Euler(random.InsideUnitSphere() * 180.f);
}

Engine::Vector3 DirectionFromAngle(float angleInDegrees) {
    float a = angleInDegrees * Engine::Deg2Rad;
    // Sine goes to x and cosine to z, so 0 degrees faces +Z and 90 degrees faces +X.
    return {std::sin(a), 0.f, std::cos(a)};
}

float GlobalAngleFromDir(const Engine::Vector3& dir) {
    // atan2(x, z) is the signed turn from +Z towards +X; zero for a vertical or zero vector.
    return std::atan2(dir.x, dir.z) * Engine::Rad2Deg;
}

Engine::Color DotColor(const Engine::Color& a, const Engine::Color& b) {
    float v = a.r * b.r + a.g * b.g + a.b * b.b;
    // The sum is not clamped: white with white gives 3 in each channel.
    return {v, v, v, 1.f};
}

}  // namespace Kestrune::Utils::SimpleMath

// Small vector and colour helpers. Angles are in degrees; the forward axis is +Z and a
// positive angle turns it towards +X (the engine's Y-up convention).
#pragma once

#include "engine/math/Math.h"

namespace Kestrune::Utils::SimpleMath {

float SqrDist(const Engine::Vector3& a, const Engine::Vector3& b);

// Whether the squared distance from `p` to `c` is at most r²; the vertical difference is
// ignored unless `compareY`. The second form also gives that squared distance.
bool InRange(const Engine::Vector3& p, const Engine::Vector3& c, float r, bool compareY);
bool InRange(const Engine::Vector3& p, const Engine::Vector3& c, float r, bool compareY,
             float& sqrDistance);

// With `onlyY`, a turn about the vertical by a uniform angle in [0, 360); otherwise Euler
// angles of a random point in the unit sphere times 180. Draws from the shared generator.
Engine::Quaternion RandomRotation(bool onlyY);

// The horizontal unit direction (sin a, 0, cos a).
Engine::Vector3 DirectionFromAngle(float angleInDegrees);
// Signed angle about up from +Z to `dir` flattened to the ground (inverse of the above).
float GlobalAngleFromDir(const Engine::Vector3& dir);

// A grey whose red, green and blue equal a.r·b.r + a.g·b.g + a.b·b.b, alpha 1.
Engine::Color DotColor(const Engine::Color& a, const Engine::Color& b);

}  // namespace Kestrune::Utils::SimpleMath
